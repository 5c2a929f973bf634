#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventrecorder.h"
#include "loopbackhttpserver.h"
#include "testdrives.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QtTest>

#include <memory>

namespace {
constexpr int LoadTimeout = 30000;
constexpr int PrintTimeout = 90000;
// After an event sequence ends, how long to watch that nothing more arrives.
constexpr int QuietPeriod = 700;

QByteArray titledPage(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title
            + "</p></body></html>";
}
} // namespace

// Answers the modal dialogs that come up while it lives, each with the number of dialogs
// before it. It runs from a timer because a dialog's own event loop holds the test's code
// until the dialog closes.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(std::function<void(QWidget *, int)> answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            titles << dialog->windowTitle();
            m_answer(dialog, titles.size() - 1);
        });
        m_timer.start(20);
    }
    QStringList titles;

private:
    QTimer m_timer;
    std::function<void(QWidget *, int)> m_answer;
};

// Receives the addresses that the component hands to the desktop's mail program.
class MailHandler : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TstEngineWebBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void factoryUsesTestCreator();
    void titledPage();
    void eventOrderOfOneNavigation();
    void redirectShowsFinalAddress_data();
    void redirectShowsFinalAddress();
    void slowPageIsBusyUntilLoaded();
    void stopEndsLoadWithoutCompletion();
    void notFoundPage();
    void sameAddressCompletesOnce_data();
    void sameAddressCompletesOnce();
    void jumpWithinPage();
    void history();
    void newWindowOpensHere();
    void drivePathPage_data();
    void drivePathPage();
    void mailAddressGoesToDesktop();
    void sitePermissionAsksUser_data();
    void sitePermissionAsksUser();
    void credentialsAskUser_data();
    void credentialsAskUser();
    void downloadSavedWhereUserChooses_data();
    void downloadSavedWhereUserChooses();
    void printWithoutDialogWritesPdf();
    void printShortcutWritesPdf();
    void printWithoutPrinterFails();
    void badAddressesLeaveComponentUsable_data();
    void badAddressesLeaveComponentUsable();

private:
    LoopbackHttpServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
    EventRecorder *m_events = nullptr;
};

void TstEngineWebBrowser::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/a", ::titledPage("Page A"));
    m_server.setPage("/b", ::titledPage("Page B"));
    m_server.setPage("/untitled", "<html><body>no title here</body></html>");
    m_server.setPage("/slow", ::titledPage("Slow Page"), 1500);
    m_server.setPage("/opener", "<html><head><title>Opener</title>"
                                "<script>window.open('/b');</script></head><body></body></html>");
    m_server.setPage("/notify", "<html><head><title>asking</title><script>"
                                "Notification.requestPermission().then("
                                "r => { document.title = 'permission ' + r; });"
                                "</script></head><body></body></html>");
    LoopbackHttpServer::Response secret;
    secret.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    secret.body = ::titledPage("Secret Page");
    secret.basicCredentials = "alice:open sesame";
    m_server.setResponse("/secret", secret);
    LoopbackHttpServer::Response download;
    download.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    download.headers.append(qMakePair(QByteArray("Content-Disposition"),
                                      QByteArray("attachment; filename=\"report.bin\"")));
    download.body = QByteArray(100000, 'x') + "end";
    m_server.setResponse("/report.bin", download);
    m_server.setPage("/long", "<html><head><title>Long</title></head><body>"
                              "<div style='height:5000px'>top</div><a id='end'>end</a></body></html>");
    QVERIFY(WebBrowserFactory::warmUp());
}

void TstEngineWebBrowser::init()
{
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(640, 480);
    m_browser->show();
    m_events = new EventRecorder(m_browser.get());
}

void TstEngineWebBrowser::cleanup()
{
    m_browser.reset();
    m_events = nullptr;
}

void TstEngineWebBrowser::factoryUsesTestCreator()
{
    QWidget parent;
    QWidget *givenParent = nullptr;
    WebBrowserFactory::setCreator([&givenParent](QWidget *p) -> WebBrowser * {
        givenParent = p;
        return nullptr;
    });
    QCOMPARE(WebBrowserFactory::create(&parent), nullptr);
    QCOMPARE(givenParent, &parent);

    WebBrowserFactory::setCreator({});
    std::unique_ptr<WebBrowser> engine(WebBrowserFactory::create(&parent));
    QVERIFY(engine);
    QCOMPARE(engine->parentWidget(), &parent);
    engine.reset();
}

void TstEngineWebBrowser::titledPage()
{
    const QString address = m_server.url("/a").toString();
    QSignalSpy titles(m_browser.get(), &WebBrowser::TitleChange);
    QVERIFY(m_browser->Navigate(address));
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);

    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page A"));
    QCOMPARE(m_browser->LocationURL(), address);
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.last().at(0).toString(), QStringLiteral("Page A"));

    // An untitled page is named by its full address.
    const QString untitled = m_server.url("/untitled").toString();
    QVERIFY(m_browser->Navigate(untitled));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 2, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), untitled);
    QCOMPARE(titles.last().at(0).toString(), untitled);
}

void TstEngineWebBrowser::eventOrderOfOneNavigation()
{
    const QString address = m_server.url("/b").toString();
    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QTest::qWait(QuietPeriod);

    const QStringList events = m_events->events();
    QCOMPARE(events.last(), QStringLiteral("download"));
    QCOMPARE(events.first(), QStringLiteral("status Opening page %1...").arg(address));
    QCOMPARE(m_events->events("navigate"), QStringList{QStringLiteral("navigate ") + address});
    const qsizetype navigate = events.indexOf(QStringLiteral("navigate ") + address);
    const qsizetype firstProgress = events.indexOf(QRegularExpression("progress .*"));
    QVERIFY(firstProgress >= 0);
    QVERIFY2(firstProgress < navigate, qPrintable(events.join(" | ")));
    const QStringList progress = m_events->events("progress");
    QCOMPARE(progress.last(), QStringLiteral("progress 100/100"));
    QCOMPARE(progress.count(QStringLiteral("progress 100/100")), 1);
    QCOMPARE(events.at(events.size() - 2), QStringLiteral("status Done"));
    QVERIFY(events.contains(QStringLiteral("title Page B")));
}

void TstEngineWebBrowser::redirectShowsFinalAddress_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("301") << 301;
    QTest::newRow("302") << 302;
    QTest::newRow("307") << 307;
}

void TstEngineWebBrowser::redirectShowsFinalAddress()
{
    QFETCH(int, status);
    const QString from = QStringLiteral("/redirect%1").arg(status);
    const QString to = QStringLiteral("/b?from=%1").arg(status);
    m_server.setPage(to, ::titledPage("Page B"));
    m_server.setRedirect(from, m_server.url(to).toString(), status);

    QVERIFY(m_browser->Navigate(m_server.url(from).toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QTest::qWait(QuietPeriod);

    const QString final = m_server.url(to).toString();
    QCOMPARE(m_browser->LocationURL(), final);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page B"));
    QCOMPARE(m_events->events("navigate"), QStringList{QStringLiteral("navigate ") + final});
    QCOMPARE(m_server.requestCount(from), 1);
    QCOMPARE(m_server.requestCount(to), 1);
}

void TstEngineWebBrowser::slowPageIsBusyUntilLoaded()
{
    QSignalSpy requests(&m_server, &LoopbackHttpServer::requestReceived);
    QVERIFY(m_browser->Navigate(m_server.url("/slow").toString()));
    QVERIFY(m_browser->Busy());
    // The server holds the page back: the component stays busy meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(requests.count() > 0, LoadTimeout);
    QVERIFY(m_browser->Busy());
    QTest::qWait(500);
    QVERIFY(m_browser->Busy());
    QCOMPARE(m_events->count("download"), 0);

    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Slow Page"));
}

void TstEngineWebBrowser::stopEndsLoadWithoutCompletion()
{
    const QString first = m_server.url("/a").toString();
    QVERIFY(m_browser->Navigate(first));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    m_events->clear();

    QSignalSpy requests(&m_server, &LoopbackHttpServer::requestReceived);
    QVERIFY(m_browser->Navigate(m_server.url("/slow").toString()));
    QTRY_VERIFY_WITH_TIMEOUT(requests.count() > 0, LoadTimeout);
    QVERIFY(m_browser->Stop());
    QVERIFY(!m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QTest::qWait(2000);   // past the time the slow page would have arrived

    QCOMPARE(m_events->count("navigate"), 0);
    QCOMPARE(m_events->count("download"), 1);
    QCOMPARE(m_browser->LocationURL(), first);
    QVERIFY(!m_browser->Busy());
}

void TstEngineWebBrowser::notFoundPage()
{
    const QString address = m_server.url("/missing").toString();
    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QTest::qWait(QuietPeriod);

    QVERIFY(!m_browser->Busy());
    QCOMPARE(m_browser->LocationURL(), address);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Not Found"));
    QCOMPARE(m_events->count("navigate"), 1);
    QCOMPARE(m_events->events("progress").last(), QStringLiteral("progress 100/100"));
}

void TstEngineWebBrowser::sameAddressCompletesOnce_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::newRow("Refresh") << true;
    QTest::newRow("Navigate to the same address") << false;
}

void TstEngineWebBrowser::sameAddressCompletesOnce()
{
    QFETCH(bool, refresh);
    const QString address = m_server.url("/untitled").toString();
    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    const int requests = m_server.requestCount("/untitled");
    m_events->clear();

    QVERIFY(refresh ? m_browser->Refresh() : m_browser->Navigate(address));
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QTest::qWait(QuietPeriod);

    QCOMPARE(m_events->events("navigate"), QStringList{QStringLiteral("navigate ") + address});
    QCOMPARE(m_events->count("download"), 1);
    QCOMPARE(m_server.requestCount("/untitled"), requests + 1);
    QVERIFY(!m_browser->Busy());
}

void TstEngineWebBrowser::jumpWithinPage()
{
    const QString address = m_server.url("/long").toString();
    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    m_events->clear();

    // No load happens for a jump to an anchor, yet the address changes and Busy ends.
    QVERIFY(m_browser->Navigate(address + QStringLiteral("#end")));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("navigate"), 1, LoadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!m_browser->Busy(), LoadTimeout);
    QCOMPARE(m_browser->LocationURL(), address + QStringLiteral("#end"));
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Long"));
}

void TstEngineWebBrowser::history()
{
    QVERIFY(!m_browser->GoBack());
    QVERIFY(!m_browser->GoForward());
    QVERIFY(!m_browser->Refresh());
    QVERIFY(!m_browser->Busy());

    const QString a = m_server.url("/a").toString();
    const QString b = m_server.url("/b").toString();
    QVERIFY(m_browser->Navigate(a));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QVERIFY(!m_browser->GoBack());
    QVERIFY(m_browser->Navigate(b));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 2, LoadTimeout);

    QVERIFY(m_browser->GoBack());
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 3, LoadTimeout);
    QCOMPARE(m_browser->LocationURL(), a);
    QCOMPARE(m_events->events("navigate").last(), QStringLiteral("navigate ") + a);
    QVERIFY(!m_browser->GoBack());

    QVERIFY(m_browser->GoForward());
    QVERIFY(m_browser->Busy());
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 4, LoadTimeout);
    QCOMPARE(m_browser->LocationURL(), b);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page B"));
    QVERIFY(!m_browser->GoForward());
}

void TstEngineWebBrowser::newWindowOpensHere()
{
    QVERIFY(m_browser->Navigate(m_server.url("/opener").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Page B"), LoadTimeout);
    QCOMPARE(m_browser->LocationURL(), m_server.url("/b").toString());
    QTRY_VERIFY_WITH_TIMEOUT(!m_browser->Busy(), LoadTimeout);
}

void TstEngineWebBrowser::drivePathPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("drive path") << R"(C:\Program Files\Zarneth\Pellisto\help.htm)";
    QTest::newRow("file with backslashes") << R"(file://C:\Program Files\Zarneth\Pellisto\help.htm)";
    QTest::newRow("file URL") << "file:///C:/Program Files/Zarneth/Pellisto/help.htm";
    QTest::newRow("other letter case") << R"(c:\program files\ZARNETH\Pellisto\HELP.HTM)";
}

void TstEngineWebBrowser::drivePathPage()
{
    QFETCH(QString, address);
    TestDrives drives;
    QVERIFY(drives.isValid());
    const QString windowsPath = QStringLiteral(R"(C:\Program Files\Zarneth\Pellisto\help.htm)");
    QVERIFY(drives.writeFile(windowsPath, ::titledPage("Pellisto Help")));

    QVERIFY(m_browser->Navigate(address));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Pellisto Help"));
    QCOMPARE(m_browser->LocationURL(), QUrl::fromLocalFile(drives.hostPath(windowsPath)).toString());
}

void TstEngineWebBrowser::mailAddressGoesToDesktop()
{
    MailHandler handler;
    // Qt's documented way to take over a scheme; nothing is started on the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &handler, "open");
    const bool handed = m_browser->Navigate(QStringLiteral("mailto: info@zarneth.example"));
    const bool busy = m_browser->Busy();
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

    QVERIFY(handed);
    QVERIFY(!busy);
    QCOMPARE(handler.opened, QList<QUrl>{QUrl("mailto:info@zarneth.example")});
    QTest::qWait(QuietPeriod);
    QVERIFY(m_events->events().isEmpty());
    QCOMPARE(m_browser->LocationURL(), QString());
}

void TstEngineWebBrowser::sitePermissionAsksUser_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("title");
    QTest::newRow("user allows") << QMessageBox::Yes << "permission granted";
    QTest::newRow("user refuses") << QMessageBox::No << "permission denied";
    QTest::newRow("user closes the question") << QMessageBox::Escape << "permission denied";
}

void TstEngineWebBrowser::sitePermissionAsksUser()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, title);
    ModalAnswerer answerer([answer](QWidget *dialog, int) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        QVERIFY(box);
        if (answer == QMessageBox::Escape)
            box->reject();
        else
            box->button(answer)->click();
    });

    QVERIFY(m_browser->Navigate(m_server.url("/notify").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), title, LoadTimeout);
    QCOMPARE(answerer.titles, QStringList{"Permission Request"});
}

void TstEngineWebBrowser::credentialsAskUser_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("questions");
    // The engine keeps accepted credentials for the rest of the session: refusing first.
    QTest::newRow("cancelled") << "alice" << "open sesame" << false << "Unauthorized" << 1;
    QTest::newRow("wrong password, asked again, cancelled")
            << "alice" << "sesame" << true << "Unauthorized" << 2;
    QTest::newRow("right credentials") << "alice" << "open sesame" << true << "Secret Page" << 1;
}

void TstEngineWebBrowser::credentialsAskUser()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accept);
    QFETCH(QString, title);
    QFETCH(int, questions);
    // The first question gets the row's answer, any later one is cancelled.
    ModalAnswerer answerer([=](QWidget *dialog, int previous) {
        const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
        QCOMPARE(fields.size(), 2);
        fields.at(0)->setText(user);
        QCOMPARE(fields.at(1)->echoMode(), QLineEdit::Password);
        fields.at(1)->setText(password);
        auto *dialogBox = qobject_cast<QDialog *>(dialog);
        QVERIFY(dialogBox);
        if (accept && previous == 0)
            dialogBox->accept();
        else
            dialogBox->reject();
    });

    QVERIFY(m_browser->Navigate(m_server.url("/secret").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), title);
    QCOMPARE(answerer.titles, QStringList(questions, "Authentication Required"));
    QVERIFY(!m_browser->Busy());
}

void TstEngineWebBrowser::downloadSavedWhereUserChooses_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TstEngineWebBrowser::downloadSavedWhereUserChooses()
{
    QFETCH(bool, save);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath("chosen name.bin");
    QString suggested;
    ModalAnswerer answerer([&](QWidget *dialog, int) {
        auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(fileDialog);
        suggested = fileDialog->selectedFiles().value(0);
        if (save) {
            fileDialog->selectFile(target);
            static_cast<QDialog *>(fileDialog)->accept();
        } else {
            fileDialog->reject();
        }
    });
    const QString first = m_server.url("/a").toString();
    QVERIFY(m_browser->Navigate(first));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);

    QVERIFY(m_browser->Navigate(m_server.url("/report.bin").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.titles.size(), 1, LoadTimeout);
    QVERIFY2(suggested.endsWith("/report.bin"), qPrintable(suggested));
    QTRY_VERIFY_WITH_TIMEOUT(!m_browser->Busy(), LoadTimeout);
    // A download leaves the page shown as it was.
    QCOMPARE(m_browser->LocationURL(), first);
    if (save) {
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(target).size(), qint64(100003), LoadTimeout);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().endsWith("xend"));
    } else {
        QTest::qWait(QuietPeriod);
        QVERIFY(QDir(dir.path()).isEmpty());
    }
}

void TstEngineWebBrowser::printWithoutDialogWritesPdf()
{
    QVERIFY(m_browser->Navigate(m_server.url("/a").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath("printed.pdf");
    qputenv("PELLISTO_PRINT_TO_PDF", QFile::encodeName(pdf));

    QVERIFY(!m_browser->ExecWB(7, 2));   // only printing is offered
    QVERIFY(m_browser->ExecWB(6, 2));
    QVERIFY(!m_browser->ExecWB(6, 2));   // one job at a time
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pdf), PrintTimeout);
    qunsetenv("PELLISTO_PRINT_TO_PDF");

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5).startsWith("%PDF-"));
    QVERIFY(file.size() > 1000);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"printed.pdf"});
}

void TstEngineWebBrowser::printShortcutWritesPdf()
{
    QVERIFY(m_browser->Navigate(m_server.url("/b").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pdf = dir.filePath("dialog.pdf");
    qputenv("PELLISTO_PRINT_TO_PDF", QFile::encodeName(pdf));

    m_browser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_browser.get()));
    QVERIFY(m_browser->SetFocus());
    QTRY_VERIFY(QApplication::focusWidget() && m_browser->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pdf), PrintTimeout);
    qunsetenv("PELLISTO_PRINT_TO_PDF");

    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5).startsWith("%PDF-"));
}

void TstEngineWebBrowser::printWithoutPrinterFails()
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("This machine has a default printer; the test would print on it.");
    qunsetenv("PELLISTO_PRINT_TO_PDF");
    QVERIFY(m_browser->Navigate(m_server.url("/a").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QVERIFY(!m_browser->ExecWB(6, 2));
}

void TstEngineWebBrowser::badAddressesLeaveComponentUsable_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("colons, read as a file name") << "::::" << true;
    QTest::newRow("scheme only") << "http://" << false;
    QTest::newRow("unknown scheme") << "zzqq:somewhere" << false;
    QTest::newRow("script") << "javascript:document.title='x'" << false;
    QTest::newRow("control characters") << QString::fromUtf8("\x01\x02\x7f\t\n") << false;
    QTest::newRow("percent signs") << "%%%%%" << false;
    QTest::newRow("1 MB host name") << QString(1024 * 1024, QLatin1Char('a')) << false;
    QTest::newRow("1 MB path") << m_server.url("/").toString() + QString(1024 * 1024, QLatin1Char('x')) << true;
    QTest::newRow("closed port") << "http://127.0.0.1:1/" << true;
    QTest::newRow("drive path of nothing") << R"(C:\no\such\file.htm)" << true;
}

void TstEngineWebBrowser::badAddressesLeaveComponentUsable()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    TestDrives drives;

    const bool result = m_browser->Navigate(address);
    if (accepted) {
        // The engine shows its error page; the load ends like any other.
        QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    } else {
        QVERIFY(!result);
        QVERIFY(!m_browser->Busy());
        QTest::qWait(QuietPeriod);
        QVERIFY2(m_events->events().isEmpty(), qPrintable(m_events->events().join(" | ")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_browser->Busy(), LoadTimeout);

    m_events->clear();
    QVERIFY(m_browser->Navigate(m_server.url("/a").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QCOMPARE(m_browser->LocationName(), QStringLiteral("Page A"));
}

int main(int argc, char **argv)
{
    // The engine is loaded after the application object exists, as in the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TstEngineWebBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginewebbrowser.moc"
