#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventrecorder.h"
#include "loopbackhttpserver.h"
#include "modalanswerer.h"
#include "webtestpages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

namespace {
constexpr int PrintTimeout = 90000;
} // namespace

// Receives the addresses that the component hands to the desktop's mail program.
class MailHandler : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// What the real engine hands to the user and the desktop: mail addresses, printing,
// questions about permissions and credentials, downloads.
class TstEngineDesktop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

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

private:
    LoopbackHttpServer m_server;
    std::unique_ptr<WebBrowser> m_browser;
    EventRecorder *m_events = nullptr;
};

void TstEngineDesktop::initTestCase()
{
    QVERIFY(m_server.listen());
    m_server.setPage("/a", titledPage("Page A"));
    m_server.setPage("/b", titledPage("Page B"));
    m_server.setPage("/notify", "<html><head><title>asking</title><script>"
                                "Notification.requestPermission().then("
                                "r => { document.title = 'permission ' + r; });"
                                "</script></head><body></body></html>");
    LoopbackHttpServer::Response secret;
    secret.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    secret.body = titledPage("Secret Page");
    secret.basicCredentials = "alice:open sesame";
    m_server.setResponse("/secret", secret);
    LoopbackHttpServer::Response download;
    download.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
    download.headers.append(qMakePair(QByteArray("Content-Disposition"),
                                      QByteArray("attachment; filename=\"report.bin\"")));
    download.body = QByteArray(100000, 'x') + "end";
    m_server.setResponse("/report.bin", download);
    QVERIFY(WebBrowserFactory::warmUp());
}

void TstEngineDesktop::init()
{
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(640, 480);
    m_browser->show();
    m_events = new EventRecorder(m_browser.get());
}

void TstEngineDesktop::cleanup()
{
    m_browser.reset();
    m_events = nullptr;
}

void TstEngineDesktop::mailAddressGoesToDesktop()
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

void TstEngineDesktop::sitePermissionAsksUser_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("title");
    QTest::newRow("user allows") << QMessageBox::Yes << "permission granted";
    QTest::newRow("user refuses") << QMessageBox::No << "permission denied";
    QTest::newRow("user closes the question") << QMessageBox::Escape << "permission denied";
}

void TstEngineDesktop::sitePermissionAsksUser()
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

void TstEngineDesktop::credentialsAskUser_data()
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

void TstEngineDesktop::credentialsAskUser()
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

void TstEngineDesktop::downloadSavedWhereUserChooses_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("cancelled") << false;
}

void TstEngineDesktop::downloadSavedWhereUserChooses()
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

void TstEngineDesktop::printWithoutDialogWritesPdf()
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

void TstEngineDesktop::printShortcutWritesPdf()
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

void TstEngineDesktop::printWithoutPrinterFails()
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("This machine has a default printer; the test would print on it.");
    qunsetenv("PELLISTO_PRINT_TO_PDF");
    QVERIFY(m_browser->Navigate(m_server.url("/a").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_events->count("download"), 1, LoadTimeout);
    QVERIFY(!m_browser->ExecWB(6, 2));
}

int main(int argc, char **argv)
{
    // The engine is loaded after the application object exists, as in the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TstEngineDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginedesktop.moc"
