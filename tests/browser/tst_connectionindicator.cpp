/*
 * Checks that the connection indicator follows what is loaded: shown as secure, shown as not
 * secure, or hidden. main builds a throwaway home directory with keys, certificates and a trust
 * database and points HOME at it, and only then creates the application. initTestCase starts three
 * loopback servers that last for the whole run, two of them on keys from that directory. Each test
 * gets its own window, loads addresses through load() and then polls the indicator, because its
 * state may settle after the load has been reported complete.
 */
#include "addressbox.h"
#include "browser/frmbrowser.h"
#include "browser/securityindicator.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "enginewindow.h"
#include "eventloopwait.h"
#include "loopbackhttpserver.h"
#include "modalanswerer.h"
#include "testdrives.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
constexpr int LoadTimeout = 30000;
const QByteArray Page = "<html><head><title>Page</title></head><body><p>Page</p></body></html>";

// The HOME of this test: its NSS database trusts the test's own authority, which signed
// the certificate of one server. Made before the engine starts, which reads it once.
struct TestHome
{
    QTemporaryDir dir;
    // Stays empty unless a command run by run() fails; initTestCase tests it and prints it as the
    // reason for stopping.
    QString failure;

    QString path(const QString &name) const { return dir.filePath(name); }

    // Runs one tool to its end, with the temporary directory as working directory, so bare names
    // such as "ca.key" land there. A program that cannot start, runs longer than 60 seconds,
    // crashes or exits with a nonzero code counts as failed, and its command line and error output
    // go into failure.
    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            failure = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                      + QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString();
            return false;
        }
        return true;
    }

    // The && chain fixes the order: the authority must exist before it can sign site.csr, and the
    // database before ca.pem can be added to it. It stops at the first command that fails, so
    // failure describes that one. self.pem is never added to the database, which is what makes its
    // server untrusted.
    bool make()
    {
        if (!dir.isValid())
            return false;
        QFile extensions(path(QStringLiteral("site.ext")));
        if (!extensions.open(QIODevice::WriteOnly))
            return false;
        extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                         "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n");
        extensions.close();
        const QString nssdb = QStringLiteral("sql:") + path(QStringLiteral(".pki/nssdb"));
        return QDir(dir.path()).mkpath(QStringLiteral(".pki/nssdb"))
               && run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key",
                                  "-out", "ca.pem", "-days", "30", "-subj", "/CN=Pellisto Test Authority",
                                  "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                  "keyUsage=critical,keyCertSign,cRLSign"})
               && run("openssl", {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "site.key", "-out",
                                  "site.csr", "-subj", "/CN=127.0.0.1"})
               && run("openssl",
                      {"x509", "-req", "-in", "site.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                       "-CAcreateserial", "-out", "site.pem", "-days", "30", "-extfile", "site.ext"})
               && run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "self.key",
                                  "-out", "self.pem", "-days", "30", "-subj", "/CN=localhost", "-addext",
                                  "subjectAltName=DNS:localhost"})
               && run("certutil", {"-N", "-d", nssdb, "--empty-password"})
               && run("certutil", {"-A", "-d", nssdb, "-n", "Pellisto Test Authority", "-t", "C,,", "-i",
                                   path(QStringLiteral("ca.pem"))});
    }
};

// Points to the TestHome in main, which owns it and outlives the test run.
TestHome *s_home = nullptr;

// Gives empty bytes when the file cannot be opened, from which QSslCertificate and QSslKey become
// null objects.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The answer is captured by value because the returned function runs after this call has ended.
// Dialogs other than message boxes are left alone; a message box must have the given button.
ModalAnswerer::Answer pressing(QMessageBox::StandardButton answer)
{
    return [answer](QWidget *dialog, int) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            box->button(answer)->click();
    };
}
} // namespace

// The address row's connection indicator with the real engine against loopback servers:
// one over https with a certificate the system trusts, one with a self-signed certificate,
// one over plain http, and a local file.
class TestConnectionIndicator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void trustedCertificateShowsTheLock();
    void acceptedBadCertificateIsNotSecure();
    void plainHttpIsNotSecure();
    void localFileShowsNothing();

private:
    bool load(const QString &address);
    SecurityIndicator *indicator() const { return m_window->securityIndicator(); }
    // Clicks the indicator and returns the text of the window it shows.
    QString clickForDetails();

    LoopbackHttpServer m_plain;
    LoopbackHttpServer m_trusted;
    LoopbackHttpServer m_selfSigned;
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<frmBrowser> m_window;
};

void TestConnectionIndicator::initTestCase()
{
    QVERIFY2(s_home && s_home->failure.isEmpty(), s_home ? qPrintable(s_home->failure) : "no home");
    QVERIFY(m_plain.listen());
    // QSslKey has to be told the algorithm: Rsa matches the rsa:2048 keys that make() generates.
    QVERIFY(m_trusted.listenWithTls(QSslCertificate(readFile(s_home->path("site.pem"))),
                                    QSslKey(readFile(s_home->path("site.key")), QSsl::Rsa)));
    QVERIFY(m_selfSigned.listenWithTls(QSslCertificate(readFile(s_home->path("self.pem"))),
                                       QSslKey(readFile(s_home->path("self.key")), QSsl::Rsa)));
    for (LoopbackHttpServer *server : {&m_plain, &m_trusted, &m_selfSigned})
        server->setPage("/", Page);
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestConnectionIndicator::init()
{
    QVERIFY(openEngineWindow(m_drives, m_window));
}

void TestConnectionIndicator::cleanup()
{
    closeEngineWindow(m_drives, m_window);
}

// The spy is connected before the navigation starts, so a completion that comes at once is not
// missed. False means that the request was refused or that no DownloadComplete came within
// LoadTimeout.
bool TestConnectionIndicator::load(const QString &address)
{
    QSignalSpy done(m_window->browser(), &WebBrowser::DownloadComplete);
    return m_window->navigationRequest(address, {})
           && runEventLoopUntil([&] { return !done.isEmpty(); }, LoadTimeout);
}

// Returns a null string if the click brought up no window, so a contains() check on the result
// fails instead of crashing. The text is copied before the window is closed.
QString TestConnectionIndicator::clickForDetails()
{
    QTest::mouseClick(indicator(), Qt::LeftButton);
    QMessageBox *details = indicator()->detailsWindow();
    if (!details)
        return {};
    const QString text = details->text();
    details->close();
    return text;
}

void TestConnectionIndicator::trustedCertificateShowsTheLock()
{
    QVERIFY(load(m_trusted.url("/").toString()));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Page"));
    QTRY_COMPARE(indicator()->connection(), WebBrowser::Connection::Secure);
    QVERIFY(indicator()->isVisible());
    QVERIFY(!indicator()->icon().isNull());
    QCOMPARE(indicator()->accessibleName(), QStringLiteral("Secure connection"));
    QVERIFY(clickForDetails().contains(QLatin1String("Connection to 127.0.0.1 is secure")));
    // On the label's row: the address box stays where it was.
    QVERIFY(indicator()->geometry().bottom() < addressBox(m_window.get())->y());
    QVERIFY(indicator()->x() > m_window->findChild<QLabel *>(QStringLiteral("lblAddress"))->x());
}

// The user's "go on" to a certificate the system does not trust leaves a page that is not
// secure, and the details tell whose certificate it is.
void TestConnectionIndicator::acceptedBadCertificateIsNotSecure()
{
    ModalAnswerer answerer(pressing(QMessageBox::Yes));
    QUrl address = m_selfSigned.url("/");
    // self.pem is issued to localhost, so the address must use that name; the unknown issuer is
    // then what is wrong with the certificate, not a host mismatch as well.
    address.setHost(QStringLiteral("localhost"));
    QVERIFY(load(address.toString()));
    QCOMPARE(answerer.titles, QStringList {"Certificate Error"});
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Page"));
    QTRY_COMPARE(indicator()->connection(), WebBrowser::Connection::NotSecure);
    QVERIFY(indicator()->isVisible());
    QCOMPARE(indicator()->text(), QStringLiteral("Not secure"));
    QCOMPARE(indicator()->accessibleName(), QStringLiteral("Not secure"));
    const QString details = clickForDetails();
    QVERIFY2(details.contains(QLatin1String("Connection to localhost is not secure")), qPrintable(details));
    QVERIFY2(details.contains(QLatin1String("Certificate issued to: localhost")), qPrintable(details));
    QVERIFY2(details.contains(QLatin1String("Issued by: localhost")), qPrintable(details));
    QVERIFY2(details.contains(QLatin1String("Valid until:")), qPrintable(details));

    // Later loads of that host are not asked about again, and are still not secure.
    QVERIFY(load(m_plain.url("/").toString()));
    QVERIFY(load(address.toString()));
    // The count is still 1 after the second load of the address: the answerer has met no further
    // dialog.
    QCOMPARE(answerer.titles.size(), 1);
    QTRY_COMPARE(indicator()->connection(), WebBrowser::Connection::NotSecure);
}

void TestConnectionIndicator::plainHttpIsNotSecure()
{
    QVERIFY(load(m_plain.url("/").toString()));
    QTRY_COMPARE(indicator()->connection(), WebBrowser::Connection::NotSecure);
    QCOMPARE(indicator()->text(), QStringLiteral("Not secure"));
    QVERIFY(indicator()->isVisible());
    QVERIFY(clickForDetails().contains(QLatin1String("Connection to 127.0.0.1 is not secure")));
    // From there to a trusted page: the lock.
    QVERIFY(load(m_trusted.url("/").toString()));
    QTRY_COMPARE(indicator()->connection(), WebBrowser::Connection::Secure);
}

void TestConnectionIndicator::localFileShowsNothing()
{
    // A plain http page first makes the indicator visible, so finding it hidden later proves that
    // the local file changed it.
    QVERIFY(load(m_plain.url("/").toString()));
    QTRY_VERIFY(indicator()->isVisible());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("page.html"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Page);
    // Closing flushes the page to disk before the engine reads it.
    file.close();
    QVERIFY(load(QUrl::fromLocalFile(file.fileName()).toString()));
    QTRY_COMPARE(indicator()->connection(), WebBrowser::Connection::Local);
    QVERIFY(!indicator()->isVisible());
}

int main(int argc, char **argv)
{
    // Declared before the application, so its directory is removed only after the application has
    // been destroyed.
    TestHome home;
    home.make();
    s_home = &home;
    // Must be set before the engine starts, since it looks for .pki/nssdb under HOME.
    qputenv("HOME", QFile::encodeName(home.dir.path()));
    // Qt accepts this attribute only before the application object is constructed, and Qt
    // WebEngine relies on it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestConnectionIndicator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_connectionindicator.moc"
