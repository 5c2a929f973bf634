#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "commands/helpcommands.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "hoststandin.h"
#include "platform/datafolder.h"
#include "platform/drivemapping.h"
#include "platform/firststart.h"
#include "testdrives.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace {
constexpr int LoadTimeout = 30000;
const QString HelpPage = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\help.htm");
} // namespace

// "&Help Topics In HTML" with the real engine: the help page laid out at first start
// loads in the active browser window.
class TestHelpPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shippedHelpPageLoads();
};

void TestHelpPage::initTestCase() { QVERIFY(WebBrowserFactory::warmUp()); }

void TestHelpPage::shippedHelpPageLoads()
{
    TestDrives drives;
    QVERIFY(drives.isValid());
    QVERIFY(FirstStart::ensureInstalled(DataFolder::path()).installed);
    const QString file = DriveMapping::toHostPath(HelpPage);
    const QRegularExpressionMatch title = QRegularExpression(QStringLiteral("<title>([^<]+)</title>"))
                                              .match(QString::fromUtf8(TestDrives::readFile(file)));
    QVERIFY2(title.hasMatch(), qPrintable(file));

    HostStandIn host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    frmBrowser *window = BrowserFixture::openInFrame(host.mdiArea);
    QVERIFY(window->browser());
    // The start page laid out at first start is the help page too; the command loads it
    // again over whatever the window shows.
    QSignalSpy loads(window->browser(), &WebBrowser::DownloadComplete);
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 1, LoadTimeout);
    // A local page can load before the busy timer's first tick, so the caption need not
    // show the busy one at all: the timer itself says whether it runs.
    const QTimer *busyTimer = window->findChild<QTimer *>(QStringLiteral("timTimer"));
    QVERIFY(busyTimer);
    QTRY_VERIFY(!busyTimer->isActive());
    window->setWindowTitle(QString());

    HelpCommands commands(host);
    commands.mnuHelpContents_Click();
    QCOMPARE(addressBox(window)->currentText(), QStringLiteral("file://") + HelpPage);
    QVERIFY(busyTimer->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(loads.size(), 2, LoadTimeout);
    QCOMPARE(window->browser()->LocationURL(), QUrl::fromLocalFile(file).toString());
    QCOMPARE(window->browser()->LocationName(), title.captured(1));
    // The busy timer finds the engine idle and shows the page's title.
    QTRY_COMPARE(window->windowTitle(), title.captured(1));
}

QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
