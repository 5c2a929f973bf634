/*
 * Checks the fake engine on its own: the calls it records, the results and busy state it can be
 * told to give, and the signals it raises. Each test makes its own fake, so nothing carries over
 * and no set-up is needed. Operations such as Navigate() go in and are read back from callCount()
 * and callLog(); events are started with the emit functions or completeLoad() and caught by spies
 * or lambdas connected beforehand. Signals arrive within the call that raises them, so no test
 * runs an event loop.
 */
#include "fakewebbrowser.h"

#include <QSignalSpy>
#include <QtTest>

// The fake stands in for the engine in every window test: what it records and raises
// must be what those tests believe.
class TestFakeWebBrowser : public QObject
{
    Q_OBJECT
private slots:
    void recordsCallsInOrder();
    void operationsFailOnRequest_data();
    void operationsFailOnRequest();
    void busyFollowsNavigationWhenAsked();
    void raisesEachEvent();
    void navigateCompleteSetsTheAddressFirst();
    void completeLoadReportsAWholeLoad();
};

void TestFakeWebBrowser::recordsCallsInOrder()
{
    FakeWebBrowser fake;
    QVERIFY(fake.Navigate(QStringLiteral("www.example.com")));
    QVERIFY(fake.GoBack());
    QVERIFY(fake.GoBack());
    QVERIFY(fake.GoForward());
    QVERIFY(fake.Refresh());
    QVERIFY(fake.Stop());
    QVERIFY(fake.ExecWB(WebBrowser::PrintCommand, WebBrowser::DontPromptUser));
    QVERIFY(fake.SetFocus());
    // A null address is a call like the others: it is counted, logged and kept in
    // navigatedAddresses(), not dropped.
    QVERIFY(fake.Navigate(QString()));

    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    QCOMPARE(fake.navigatedAddresses(), (QStringList{QStringLiteral("www.example.com"), QString()}));
    QCOMPARE(fake.callCount(FakeWebBrowser::OpNavigate), 2);
    QCOMPARE(fake.callCount(FakeWebBrowser::OpGoBack), 2);
    QCOMPARE(fake.callCount(FakeWebBrowser::OpGoForward), 1);
    QCOMPARE(fake.callCount(FakeWebBrowser::OpRefresh), 1);
    QCOMPARE(fake.callCount(FakeWebBrowser::OpStop), 1);
    QCOMPARE(fake.callCount(FakeWebBrowser::OpExecWB), 1);
    QCOMPARE(fake.callCount(FakeWebBrowser::OpSetFocus), 1);
    QCOMPARE(fake.execWBCalls(), (QList<QPair<int, int>>{{WebBrowser::PrintCommand, WebBrowser::DontPromptUser}}));
    QCOMPARE(fake.callLog(), (QStringList{"Navigate", "GoBack", "GoBack", "GoForward", "Refresh", "Stop", "ExecWB",
                                          "SetFocus", "Navigate"}));

    fake.clearCalls();
    QCOMPARE(fake.callLog(), QStringList());
    QCOMPARE(fake.navigatedAddresses(), QStringList());
    QCOMPARE(fake.callCount(FakeWebBrowser::OpGoBack), 0);
}

void TestFakeWebBrowser::operationsFailOnRequest_data()
{
    QTest::addColumn<int>("operation");
    QTest::newRow("Navigate") << int(FakeWebBrowser::OpNavigate);
    QTest::newRow("GoBack") << int(FakeWebBrowser::OpGoBack);
    QTest::newRow("GoForward") << int(FakeWebBrowser::OpGoForward);
    QTest::newRow("Refresh") << int(FakeWebBrowser::OpRefresh);
    QTest::newRow("Stop") << int(FakeWebBrowser::OpStop);
    QTest::newRow("ExecWB") << int(FakeWebBrowser::OpExecWB);
    QTest::newRow("SetFocus") << int(FakeWebBrowser::OpSetFocus);
}

void TestFakeWebBrowser::operationsFailOnRequest()
{
    QFETCH(int, operation);
    FakeWebBrowser fake;
    fake.setResult(FakeWebBrowser::Operation(operation), false);
    // Position in this list has to equal the value in the Operation enum, since the loop compares
    // the index with it. With GoForward refused, value 2, the results are true, true, false and
    // then four times true. A new operation needs its place here and a row in the data table.
    const QList<bool> results = {fake.Navigate(QStringLiteral("a")), fake.GoBack(), fake.GoForward(),
                                 fake.Refresh(), fake.Stop(), fake.ExecWB(WebBrowser::PrintCommand, WebBrowser::DontPromptUser), fake.SetFocus()};
    for (int i = 0; i < results.size(); ++i)
        QCOMPARE(results.at(i), i != operation);
    // A failed call is still a call.
    QCOMPARE(fake.callCount(FakeWebBrowser::Operation(operation)), 1);
}

void TestFakeWebBrowser::busyFollowsNavigationWhenAsked()
{
    FakeWebBrowser fake;
    QVERIFY(!fake.Busy());
    fake.Navigate(QStringLiteral("a"));
    QVERIFY(!fake.Busy());
    fake.setBusy(true);
    QVERIFY(fake.Busy());
    // Cleared so that the busy state seen in the next part can come only from Navigate().
    fake.setBusy(false);

    fake.setBusyOnNavigate(true);
    fake.Navigate(QStringLiteral("a"));
    QVERIFY(fake.Busy());
    fake.Stop();
    QVERIFY(!fake.Busy());
    fake.GoBack();
    QVERIFY(fake.Busy());
    fake.setBusy(false);
    // A refused operation starts no load, so Busy() has to stay false even with
    // setBusyOnNavigate() on.
    fake.setResult(FakeWebBrowser::OpRefresh, false);
    fake.Refresh();
    QVERIFY(!fake.Busy());
}

void TestFakeWebBrowser::raisesEachEvent()
{
    FakeWebBrowser fake;
    QSignalSpy progress(&fake, &WebBrowser::ProgressChange);
    QSignalSpy status(&fake, &WebBrowser::StatusTextChange);
    QSignalSpy title(&fake, &WebBrowser::TitleChange);
    QSignalSpy download(&fake, &WebBrowser::DownloadComplete);
    QSignalSpy navigated(&fake, &WebBrowser::NavigateComplete2);

    fake.emitProgress(30, 0);
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.at(0), (QVariantList{30, 0}));
    fake.emitStatusText(QStringLiteral("Opening page http://example.com/..."));
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("Opening page http://example.com/..."));
    fake.emitTitle(QStringLiteral("Example"));
    QCOMPARE(title.size(), 1);
    QCOMPARE(title.at(0).at(0).toString(), QStringLiteral("Example"));
    fake.emitDownloadComplete();
    QCOMPARE(download.size(), 1);
    fake.emitNavigateComplete(QStringLiteral("http://example.com/"));
    QCOMPARE(navigated.size(), 1);
    QCOMPARE(navigated.at(0).at(0).toString(), QStringLiteral("http://example.com/"));

    // Each event raised once, nothing else.
    QCOMPARE(progress.size() + status.size() + title.size() + download.size() + navigated.size(), 5);
}

void TestFakeWebBrowser::navigateCompleteSetsTheAddressFirst()
{
    FakeWebBrowser fake;
    fake.setLocationURL(QStringLiteral("about:blank"));
    QString seen;
    // Reads the address while the signal is being raised. If the fake set it only afterwards, seen
    // would hold about:blank, though the last check would still pass.
    connect(&fake, &WebBrowser::NavigateComplete2, &fake, [&] { seen = fake.LocationURL(); });
    fake.emitNavigateComplete(QStringLiteral("http://www.example.com/"));
    QCOMPARE(seen, QStringLiteral("http://www.example.com/"));
    QCOMPARE(fake.LocationURL(), QStringLiteral("http://www.example.com/"));
}

void TestFakeWebBrowser::completeLoadReportsAWholeLoad()
{
    FakeWebBrowser fake;
    QStringList events;
    bool busyAtNavigate = false;
    connect(&fake, &WebBrowser::ProgressChange, &fake,
            [&](qint32 p, qint32 max) { events << QStringLiteral("progress %1/%2").arg(p).arg(max); });
    // LocationName() is read inside the handler: the expected list has "Example" here already, one
    // step before TitleChange reports it, so the name has to be set before this signal.
    connect(&fake, &WebBrowser::NavigateComplete2, &fake, [&](const QString &url) {
        events << QStringLiteral("navigated ") + url + QLatin1Char(' ') + fake.LocationName();
        busyAtNavigate = fake.Busy();
    });
    connect(&fake, &WebBrowser::TitleChange, &fake, [&](const QString &t) { events << QStringLiteral("title ") + t; });
    connect(&fake, &WebBrowser::StatusTextChange, &fake, [&](const QString &t) { events << QStringLiteral("status ") + t; });
    connect(&fake, &WebBrowser::DownloadComplete, &fake, [&] { events << QStringLiteral("done"); });

    fake.completeLoad(QStringLiteral("http://www.example.com/"), QStringLiteral("Example"));
    QCOMPARE(events, (QStringList{"progress 50/100", "navigated http://www.example.com/ Example", "title Example",
                                  "progress 100/100", "status Done", "done"}));
    // The flag starts false, so this also fails if NavigateComplete2 never comes. The load counts
    // as busy when the address is reported and no longer once completeLoad() returns.
    QVERIFY(busyAtNavigate);
    QVERIFY(!fake.Busy());
    QCOMPARE(fake.LocationName(), QStringLiteral("Example"));
}

QTEST_MAIN(TestFakeWebBrowser)
#include "tst_fakewebbrowser.moc"
