/*
 * Runs scripts in pages of a loopback server and checks that they can neither read nor open files
 * of the local disk; a small table checks for which users the sandbox is allowed. The local files
 * are written once, while init() and cleanup() give each test function and each data row a browser
 * of its own. A page cannot talk to the test directly, so it asks the server for /report? followed
 * by its result, and report() finds that among the paths requested since init().
 */
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "loopbackhttpserver.h"
#include "platform/enginesetup.h"
#include "webtestpages.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace WebTestPages;

// What a web page may not do to the user's files and windows.
class TestEngineSecurity : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sandboxOnlyOffForRoot_data();
    void sandboxOnlyOffForRoot();
    void webPageCannotReadLocalFiles_data();
    void webPageCannotReadLocalFiles();
    void webPageCannotOpenLocalFiles();

private:
    // The report a page sent to /report?... (empty until one came).
    QString report() const;

    LoopbackHttpServer m_server;
    QTemporaryDir m_files;
    QUrl m_secret;    // a local file holding "secret"
    QUrl m_localPage; // a local page titled "Local Page"
    std::unique_ptr<WebBrowser> m_browser;
    // The server outlives the browsers and its list of paths keeps growing; what comes from this
    // index on belongs to the running test.
    qsizetype m_requestsBefore = 0; // requests of earlier test functions
};

void TestEngineSecurity::initTestCase()
{
    QVERIFY(m_server.listen());
    QVERIFY(m_files.isValid());
    QFile secret(m_files.filePath(QStringLiteral("secret.txt")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    // Closing writes the buffered text out, so the file is complete before a page is pointed at
    // it.
    secret.close();
    m_secret = QUrl::fromLocalFile(secret.fileName());

    QFile page(m_files.filePath(QStringLiteral("local.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(titledPage("Local Page"));
    page.close();
    m_localPage = QUrl::fromLocalFile(page.fileName());
    QVERIFY(WebBrowserFactory::warmUp());
}

void TestEngineSecurity::init()
{
    m_browser.reset(WebBrowserFactory::create(nullptr));
    QVERIFY(m_browser);
    m_browser->resize(640, 480);
    m_browser->show();
    m_requestsBefore = m_server.requestedPaths().size();
}

void TestEngineSecurity::cleanup() { m_browser.reset(); }

QString TestEngineSecurity::report() const
{
    const QStringList requested = m_server.requestedPaths().mid(m_requestsBefore);
    for (const QString &path : requested) {
        // The prefix is 8 characters long, so /report?read%3Asecret gives "read:secret". The first
        // report found is the one returned.
        if (path.startsWith(QLatin1String("/report?")))
            return QUrl::fromPercentEncoding(path.mid(8).toUtf8());
    }
    // Empty stands for "no report yet", and the tests poll on it, so a page has to report some
    // text even when it has read nothing.
    return {};
}

void TestEngineSecurity::sandboxOnlyOffForRoot_data()
{
    QTest::addColumn<unsigned>("user");
    QTest::addColumn<bool>("sandbox");
    // Root is the one row without a sandbox; 1 and 65534 show that neither a low nor a high number
    // makes an exception.
    QTest::newRow("root") << 0u << false;
    QTest::newRow("first user") << 1000u << true;
    QTest::newRow("system user") << 1u << true;
    QTest::newRow("nobody") << 65534u << true;
}

void TestEngineSecurity::sandboxOnlyOffForRoot()
{
    QFETCH(unsigned, user);
    QFETCH(bool, sandbox);
    QCOMPARE(EngineSetup::sandboxAllowed(user), sandbox);
}

void TestEngineSecurity::webPageCannotReadLocalFiles_data()
{
    QTest::addColumn<QByteArray>("script"); // reports "read:<text>" or "blocked"
    QTest::addColumn<QString>("expected");
    // If the file could be read, its text would follow "read:", and the failed comparison would
    // show what got through.
    QTest::newRow("fetch") << QByteArray("fetch(SECRET).then(r => r.text()).then(t => report('read:' + t),"
                                         " () => report('blocked'));")
                           << "blocked";
    // A refusal may come as an exception from open() or send(), or later as an error event; both
    // count as blocked.
    QTest::newRow("XMLHttpRequest")
        << QByteArray("const x = new XMLHttpRequest(); x.onload = () => report('read:' + x.responseText);"
                      " x.onerror = () => report('blocked');"
                      " try { x.open('GET', SECRET); x.send(); } catch (e) { report('blocked'); }")
        << "blocked";
    // The frame is never loaded: it stays blank (a second is far more than a local file needs).
    QTest::newRow("frame") << QByteArray("const f = document.createElement('iframe'); f.src = SECRET;"
                                         " document.body.appendChild(f); setTimeout(() => {"
                                         " try { report('read:' + f.contentDocument.body.innerText); }"
                                         " catch (e) { report('blocked'); } }, 1000);")
                           << "read:";
}

void TestEngineSecurity::webPageCannotReadLocalFiles()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, expected);
    // Each row gets an address of its own, such as /reader-fetch, because the server keeps its
    // pages from one row to the next.
    const QByteArray path = "/reader-" + QByteArray(QTest::currentDataTag()).replace(' ', '-');
    m_server.setPage(QString::fromLatin1(path),
                     "<html><body><script>const SECRET = '" + m_secret.toEncoded() + "';"
                     " function report(what) { new Image().src = '/report?' + encodeURIComponent(what); }"
                     + script + "</script></body></html>");
    QVERIFY(m_browser->Navigate(m_server.url(QString::fromLatin1(path)).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(!report().isEmpty(), LoadTimeout);
    // For the frame, a bare "read:" means a blank document the page may look into. A document of
    // another origin would make contentDocument null and give "blocked", so that answer fails the
    // row too.
    QCOMPARE(report(), expected);
}

void TestEngineSecurity::webPageCannotOpenLocalFiles()
{
    // The page tries to go to a local page, then reports a second later that it is still
    // there (a local page loads in far less).
    m_server.setPage(QStringLiteral("/opener"),
                     "<html><body><script>location.href = '" + m_localPage.toEncoded() + "';"
                     " setTimeout(() => { new Image().src = '/report?still-here'; }, 1000);"
                     "</script></body></html>");
    QVERIFY(m_browser->Navigate(m_server.url(QStringLiteral("/opener")).toString()));
    QTRY_VERIFY_WITH_TIMEOUT(!report().isEmpty(), LoadTimeout);
    QCOMPARE(report(), QStringLiteral("still-here"));
    QCOMPARE(m_browser->LocationURL(), m_server.url(QStringLiteral("/opener")).toString());

    // The user may open it, of course.
    QVERIFY(m_browser->Navigate(m_localPage.toString()));
    // The same file loads when Navigate() asks for it, so the refusal above cannot come from a
    // missing or broken file.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->LocationName(), QStringLiteral("Local Page"), LoadTimeout);
}

QTEST_MAIN(TestEngineSecurity)
#include "tst_enginesecurity.moc"
