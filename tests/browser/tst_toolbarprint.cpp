#include "browser/browsertoolbar.h"
#include "browser/frmbrowser.h"
#include "browserfixture.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "framestandin.h"
#include "loopbackhttpserver.h"
#include "testdrives.h"

#include <QAction>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {
constexpr int LoadTimeout = 30000;
constexpr int PrintTimeout = 90000;
const QByteArray PageText = "Pellisto puts this sentence on paper.";
} // namespace

// The toolbar's Print with the real engine, which prints to a PDF file instead of a
// printer when PELLISTO_PRINT_TO_PDF names one.
class TestToolBarPrint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void printWritesThePageText();

private:
    LoopbackHttpServer m_server;
};

void TestToolBarPrint::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/page", "<html><head><title>Printed Page</title></head><body><p>" + PageText
                                      + "</p></body></html>");
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestToolBarPrint::printWritesThePageText()
{
    const QString pdfToText = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QVERIFY2(!pdfToText.isEmpty(), "pdftotext (Debian package poppler-utils) is needed to read the PDF");
    TestDrives drives;
    QVERIFY(drives.isValid());
    const QString page = m_server.url(QStringLiteral("/page")).toString();
    QVERIFY(drives.writeFile(BrowserFixture::StartPage, BrowserFixture::rtf(page.toLatin1())));

    FrameStandIn frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    frmBrowser *window = frame.newBrowserWindow();
    QVERIFY(window->brwWebBrowser);
    QSignalSpy loaded(window->brwWebBrowser, &WebBrowser::DownloadComplete);
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, LoadTimeout);
    QCOMPARE(window->brwWebBrowser->LocationName(), QStringLiteral("Printed Page"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    qputenv("PELLISTO_PRINT_TO_PDF", QFile::encodeName(pdf));
    QAction *print = window->tbToolBar->button(QStringLiteral("Print"));
    QTest::mouseClick(window->tbToolBar->widgetForAction(print), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pdf), PrintTimeout);
    qunsetenv("PELLISTO_PRINT_TO_PDF");

    QProcess reader;
    reader.start(pdfToText, {pdf, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished());
    QCOMPARE(reader.exitCode(), 0);
    const QByteArray text = reader.readAllStandardOutput().simplified();
    QVERIFY2(text.contains(PageText), text.constData());
}

QTEST_MAIN(TestToolBarPrint)
#include "tst_toolbarprint.moc"
