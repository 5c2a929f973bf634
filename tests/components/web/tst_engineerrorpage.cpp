/*
 * Checks the HTML that EngineErrorPage::processEnded() builds from an address, a termination
 * status and an exit code. Each data row supplies those inputs with the address text and the
 * reason expected for them, and one test body compares both with the page. Nothing is loaded in a
 * browser: the result is examined as a string.
 */
#include "components/webengine/engineerrorpage.h"

#include <QtTest>

#include <csignal>

// The page that stands in for one whose process ended.
class TestEngineErrorPage : public QObject
{
    Q_OBJECT
private slots:
    void namesAddressAndReason_data();
    void namesAddressAndReason();
};

void TestEngineErrorPage::namesAddressAndReason_data()
{
    QTest::addColumn<QUrl>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shownAddress");
    QTest::addColumn<QString>("reason");

    const QUrl plain("http://127.0.0.1:8080/a");
    // The signal number goes in as the exit code, but the expected reason leaves it out; among
    // these rows only the abnormal status shows its code.
    QTest::newRow("killed")
            << plain << int(QWebEnginePage::KilledTerminationStatus) << int(SIGKILL)
            << "http://127.0.0.1:8080/a" << "its process was killed, perhaps because memory ran out";
    QTest::newRow("crashed") << plain << int(QWebEnginePage::CrashedTerminationStatus) << int(SIGSEGV)
                             << "http://127.0.0.1:8080/a" << "its process crashed";
    QTest::newRow("ended with a code") << plain << int(QWebEnginePage::AbnormalTerminationStatus) << 3
                                       << "http://127.0.0.1:8080/a" << "its process ended with exit code 3";
    // Markup in an address is shown as text, never read as part of the page (the address
    // itself keeps its angle brackets encoded).
    QUrl marked("file:///tmp/<script>alert(1)</script>&amp;.htm");
    // The address already holds an HTML entity, so its ampersand must be escaped again; otherwise
    // the reader would see another character than the address has.
    QTest::newRow("markup in the address")
            << marked << int(QWebEnginePage::CrashedTerminationStatus) << int(SIGSEGV)
            << "file:///tmp/%3Cscript%3Ealert(1)%3C/script%3E&amp;amp;.htm" << "its process crashed";
    // A percent sign before digits looks like a QString::arg() placeholder: the address must come
    // out unchanged, with no other text put into it.
    QTest::newRow("placeholders in the address")
            << QUrl("http://127.0.0.1/%251%252%253") << int(QWebEnginePage::CrashedTerminationStatus)
            << int(SIGSEGV) << "http://127.0.0.1/%251%252%253" << "its process crashed";
}

void TestEngineErrorPage::namesAddressAndReason()
{
    QFETCH(QUrl, address);
    QFETCH(int, status);
    QFETCH(int, exitCode);
    QFETCH(QString, shownAddress);
    QFETCH(QString, reason);

    const QString page = EngineErrorPage::processEnded(
            address, QWebEnginePage::RenderProcessTerminationStatus(status), exitCode);
    QVERIFY(page.contains("<title>Page stopped</title>"));
    QVERIFY2(page.contains("The page <b>" + shownAddress + "</b> stopped: " + reason + "."),
             qPrintable(page));
    QVERIFY(!page.contains("<script>"));
}

QTEST_GUILESS_MAIN(TestEngineErrorPage)

#include "tst_engineerrorpage.moc"
