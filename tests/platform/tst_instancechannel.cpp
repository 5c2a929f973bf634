/*
 * Checks how starts of one program find each other over a local socket: the first listens, later
 * ones hand over their addresses and launch token and end. An InstanceChannel in the test's thread
 * plays the running program, while LaterStart runs a second channel in its own thread. The test
 * waits with QTRY macros, because the first channel can answer only while this thread's event loop
 * runs. Signal spies then show what arrived. The messages test skips the second channel and writes
 * raw bytes to the socket, to pin down the format and what is refused.
 */
#include "platform/instancechannel.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A later start of the program, in a thread of its own: handing over waits for the
// running program's answer, which needs this thread's event loop.
class LaterStart : public QThread
{
public:
    // The arguments are copied into members before the thread starts, so run() needs nothing from
    // the caller's stack.
    LaterStart(QList<QUrl> addresses, QString name, LaunchToken token = {})
        : m_addresses(std::move(addresses)), m_name(std::move(name)), m_token(std::move(token))
    {
    }
    // Written by run() in the other thread, like handedOver, so read it only after isFinished() is
    // true. Failed stays if run() never gets to set it.
    InstanceChannel::Outcome outcome = InstanceChannel::Failed;
    // Asks only the quick question of a start before its splash (handOverToRunning).
    bool quick = false;
    bool handedOver = false;

protected:
    void run() override
    {
        // Created inside run() so that the channel belongs to the new thread. As a member of
        // LaterStart it would belong to the thread that made the object.
        InstanceChannel channel;
        channel.setLaunchToken(m_token);
        if (quick)
            handedOver = channel.handOverToRunning(m_addresses, m_name);
        else
            outcome = channel.start(m_addresses, m_name);
    }

private:
    QList<QUrl> m_addresses;
    QString m_name;
    LaunchToken m_token;
};

// What a crashed program leaves: a socket file that nobody listens on.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must be shorter than sun_path, since the zeroed address has to keep at least one
    // zero byte after it.
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
    // bind() creates the socket file. Without listen() a connection to it is refused, and closing
    // the descriptor does not remove the file, which is just the state wanted.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

} // namespace

// Starts of the program for one user finding each other through a local socket.
class TestInstanceChannel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstStartListensAndTakesAddresses();
    void handOver_data();
    void handOver();
    void staleSocketFileIsReplaced();
    void quickHandOver_data();
    void quickHandOver();
    void messages_data();
    void messages();

private:
    QString m_name;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestInstanceChannel::init()
{
    // Runs before each test function and each data row. Replacing the pointer deletes the former
    // directory, so no socket file carries over to the next row.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A full path rather than a bare name, so leaveStaleSocket() and the raw QLocalSocket reach
    // the same file as the channel.
    m_name = m_dir->filePath(QStringLiteral("pellisto-test"));
}

void TestInstanceChannel::firstStartListensAndTakesAddresses()
{
    InstanceChannel first;
    QCOMPARE(first.start({QUrl("http://example.com/first")}, m_name), InstanceChannel::Listening);
    QSignalSpy received(&first, &InstanceChannel::addressesReceived);

    // A blank, a query and a fragment: the addresses must come out equal after being written as
    // text and parsed again.
    const QList<QUrl> addresses{QUrl("http://example.com/a b"), QUrl("https://example.org/?q=1#x")};
    LaterStart later(addresses, m_name);
    later.start();
    // Don't replace this with later.wait(): that would block the event loop in which the first
    // channel answers, and the later start could not finish its handover.
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 30000);
    QCOMPARE(later.outcome, InstanceChannel::HandedOver);
    QCOMPARE(received.size(), 1);
    // The spy holds one argument list per signal, so the first first() picks the signal and the
    // second its argument.
    QCOMPARE(received.first().first().value<QList<QUrl>>(), addresses);
}

void TestInstanceChannel::handOver_data()
{
    QTest::addColumn<QList<QUrl>>("addresses");
    QTest::addColumn<LaunchToken>("token");

    QTest::newRow("addresses") << QList<QUrl>{QUrl("http://example.com/")} << LaunchToken();
    QTest::newRow("no addresses: a new window") << QList<QUrl>{} << LaunchToken();
    QTest::newRow("addresses, X11 startup id")
            << QList<QUrl>{QUrl("http://example.com/")} << LaunchToken("xfce4-panel-42-host-pellisto_TIME123", {});
    QTest::newRow("new window, Wayland activation token")
            << QList<QUrl>{} << LaunchToken({}, "ZXhhbXBsZS10b2tlbg==");
    QTest::newRow("new window, both tokens") << QList<QUrl>{} << LaunchToken("id_TIME9", "token-9");
}

// A later start hands over what it was given and its launch token, and ends; the first
// one still listens afterwards.
void TestInstanceChannel::handOver()
{
    QFETCH(QList<QUrl>, addresses);
    QFETCH(LaunchToken, token);

    InstanceChannel first;
    QCOMPARE(first.start({}, m_name), InstanceChannel::Listening);
    // The spies and the lambdas below must be connected before the later start runs, or its
    // signals would be missed.
    QSignalSpy received(&first, &InstanceChannel::addressesReceived);
    QSignalSpy windows(&first, &InstanceChannel::windowRequested);
    QSignalSpy tokens(&first, &InstanceChannel::launchTokenReceived);
    // The token comes first, so the frame can present it when it comes to the front.
    QStringList order;
    connect(&first, &InstanceChannel::launchTokenReceived, this, [&] { order << "token"; });
    connect(&first, &InstanceChannel::addressesReceived, this, [&] { order << "addresses"; });
    connect(&first, &InstanceChannel::windowRequested, this, [&] { order << "window"; });

    LaterStart later(addresses, m_name, token);
    later.start();
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 30000);
    QCOMPARE(later.outcome, InstanceChannel::HandedOver);
    // A handover leads to one of two signals: addressesReceived if there are addresses, otherwise
    // windowRequested. An empty list is not reported as received addresses.
    QCOMPARE(received.size(), addresses.isEmpty() ? 0 : 1);
    if (!addresses.isEmpty())
        QCOMPARE(received.first().first().value<QList<QUrl>>(), addresses);
    QCOMPARE(windows.size(), addresses.isEmpty() ? 1 : 0);
    QCOMPARE(tokens.size(), token.isEmpty() ? 0 : 1);
    if (!token.isEmpty()) {
        QVERIFY(tokens.first().first().value<LaunchToken>() == token);
        QCOMPARE(order.first(), QStringLiteral("token"));
    }
    // Counts all signals together. The row with both tokens and no address gives "token" and
    // "window", so 2; a row without a token gives 1.
    QCOMPARE(order.size(), token.isEmpty() ? 1 : 2);

    // Has an address and no token whatever the row says, so the count of received signals grows by
    // exactly one: from 0 to 1 for a new window, from 1 to 2 for addresses.
    LaterStart again({QUrl("http://example.com/again")}, m_name);
    again.start();
    QTRY_VERIFY_WITH_TIMEOUT(again.isFinished(), 30000);
    QCOMPARE(again.outcome, InstanceChannel::HandedOver);
    QCOMPARE(received.size(), addresses.isEmpty() ? 1 : 2);
}

void TestInstanceChannel::staleSocketFileIsReplaced()
{
    // The file must exist before start(). A start that took the mere presence of the file for a
    // running program would not end up as Listening.
    QVERIFY(leaveStaleSocket(m_name));
    InstanceChannel channel;
    QCOMPARE(channel.start({QUrl("http://example.com/")}, m_name), InstanceChannel::Listening);
    QSignalSpy received(&channel, &InstanceChannel::addressesReceived);
    // Listening alone doesn't prove that the replaced socket works, so a later start must be able
    // to reach it.
    LaterStart later({QUrl("http://example.com/later")}, m_name);
    later.start();
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 30000);
    QCOMPARE(later.outcome, InstanceChannel::HandedOver);
    QCOMPARE(received.size(), 1);
}

void TestInstanceChannel::quickHandOver_data()
{
    QTest::addColumn<QString>("before"); // "running", "stale" socket file, or "none"
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("a program runs: it takes the addresses") << "running" << true;
    QTest::newRow("none runs") << "none" << false;
    QTest::newRow("a crashed one left its socket file") << "stale" << false;
}

// The question a start asks before its splash: handed over only to a program that runs;
// otherwise the start goes on and takes the channel itself.
void TestInstanceChannel::quickHandOver()
{
    QFETCH(QString, before);
    QFETCH(bool, handedOver);
    // Made for each row but started only for "running". In the other rows it doesn't listen, and
    // its spy must stay empty.
    InstanceChannel first;
    if (before == QLatin1String("running"))
        QCOMPARE(first.start({}, m_name), InstanceChannel::Listening);
    if (before == QLatin1String("stale"))
        QVERIFY(leaveStaleSocket(m_name));
    QSignalSpy received(&first, &InstanceChannel::addressesReceived);

    const QList<QUrl> addresses{QUrl("http://example.com/quick")};
    LaterStart later(addresses, m_name);
    later.quick = true;
    later.start();
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 30000);
    QCOMPARE(later.handedOver, handedOver);
    QCOMPARE(received.size(), handedOver ? 1 : 0);
    if (handedOver) {
        QCOMPARE(received.first().first().value<QList<QUrl>>(), addresses);
        // The first channel still holds the name here, so the check below, that a start can take
        // it, applies only where nothing was handed over.
        return;
    }
    // The quick question must not leave anything in the way: after "none" and after "stale" alike,
    // a full start still becomes the listener.
    InstanceChannel second;
    QCOMPARE(second.start(addresses, m_name), InstanceChannel::Listening);
}

void TestInstanceChannel::messages_data()
{
    // The raw message, the addresses that addressesReceived should carry, whether "taken" comes
    // back, whether a window is asked for, and the token passed on.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QUrl>>("passedOn");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("window");
    QTest::addColumn<LaunchToken>("token");

    const LaunchToken none;
    // The format in full: a greeting line with a version, one item on each line, and an empty line
    // as the end. Addresses travel encoded, so x%20y equals the URL with a blank.
    QTest::newRow("addresses")
            << QByteArray("pellisto-open 2\nhttp://example.com/\nhttps://example.org/x%20y\n\n")
            << QList<QUrl>{QUrl("http://example.com/"), QUrl("https://example.org/x y")} << true << false << none;
    // Lines are judged one by one. The script address, the bare word and the missing file drop
    // out, while the last line still gets through and the sender gets its answer.
    QTest::newRow("only usable addresses are passed on")
            << QByteArray("pellisto-open 2\njavascript:alert(1)\nquit\nfile:///no/such/file\n"
                          "http://example.com/\n\n")
            << QList<QUrl>{QUrl("http://example.com/")} << true << false << none;
    // Differs from an empty message: there was a line, though not a usable one, so the message is
    // answered but opens nothing.
    QTest::newRow("nothing usable: no window either")
            << QByteArray("pellisto-open 2\nrm -rf /\n\n") << QList<QUrl>{} << true << false << none;
    QTest::newRow("no addresses: a new window") << QByteArray("pellisto-open 2\n\n") << QList<QUrl>{} << true
                                                << true << none;
    QTest::newRow("tokens and addresses")
            << QByteArray("pellisto-open 2\nstartup-id host-1_TIME5\nactivation-token abc\nhttp://example.com/\n\n")
            << QList<QUrl>{QUrl("http://example.com/")} << true << false << LaunchToken("host-1_TIME5", "abc");
    QTest::newRow("token and a new window") << QByteArray("pellisto-open 2\nactivation-token abc\n\n")
                                            << QList<QUrl>{} << true << true << LaunchToken({}, "abc");
    // A bad token costs only the token. Its line does not count as an address either, so the
    // message still asks for a new window.
    QTest::newRow("token with a quote is dropped")
            << QByteArray("pellisto-open 2\nstartup-id a\"b\n\n") << QList<QUrl>{} << true << true << none;
    QTest::newRow("token with a space is dropped")
            << QByteArray("pellisto-open 2\nstartup-id a b\n\n") << QList<QUrl>{} << true << true << none;
    // One byte past LaunchToken::MaxBytes, the smallest length that must be refused.
    QTest::newRow("overlong token is dropped")
            << QByteArray("pellisto-open 2\nactivation-token " + QByteArray(LaunchToken::MaxBytes + 1, 'a')
                          + "\n\n")
            << QList<QUrl>{} << true << true << none;
    QTest::newRow("another greeting") << QByteArray("GET / HTTP/1.1\n\n") << QList<QUrl>{} << false << false
                                      << none;
    QTest::newRow("an older program's greeting")
            << QByteArray("pellisto-open 1\nhttp://example.com/\n\n") << QList<QUrl>{} << false << false << none;
    // The empty line at the end is missing, so the address must not be used although its own line
    // is complete. The connection still has to end, which is why messages() waits longer than
    // MessageTimeoutMs.
    QTest::newRow("unfinished message") << QByteArray("pellisto-open 2\nhttp://example.com/\n")
                                        << QList<QUrl>{} << false << false << none;
    QByteArray huge = "pellisto-open 2\n";
    // Adds about 1 MiB at a time until the limit is passed. With the final newline the message is
    // well formed, so its size is the reason to refuse it.
    while (huge.size() <= InstanceChannel::MaxMessageBytes)
        huge += "http://example.com/" + QByteArray(1024 * 1024, 'x') + '\n';
    QTest::newRow("too large") << huge + '\n' << QList<QUrl>{} << false << false << none;
}

void TestInstanceChannel::messages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QUrl>, passedOn);
    QFETCH(bool, answered);
    QFETCH(bool, window);
    QFETCH(LaunchToken, token);

    InstanceChannel channel;
    QCOMPARE(channel.start({}, m_name), InstanceChannel::Listening);
    QSignalSpy received(&channel, &InstanceChannel::addressesReceived);
    QSignalSpy windows(&channel, &InstanceChannel::windowRequested);
    QSignalSpy tokens(&channel, &InstanceChannel::launchTokenReceived);
    // Sent as any other local program could.
    QLocalSocket socket;
    QByteArray answer;
    // The answer may arrive in pieces, so they are collected until the connection ends.
    connect(&socket, &QLocalSocket::readyRead, this, [&] { answer += socket.readAll(); });
    socket.connectToServer(m_name);
    QTRY_COMPARE(socket.state(), QLocalSocket::ConnectedState);
    socket.write(bytes);
    // The test never closes the socket itself, so this state means the channel has ended the
    // connection, and the answer and signals can be compared. The limit lies 10 seconds past the
    // channel's own timeout.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState,
                              InstanceChannel::MessageTimeoutMs + 10000);
    QCOMPARE(answer, answered ? QByteArray("taken\n") : QByteArray());
    // Not even a signal with an empty list may come when no address was usable.
    if (passedOn.isEmpty()) {
        QVERIFY(received.isEmpty());
    } else {
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().value<QList<QUrl>>(), passedOn);
    }
    QCOMPARE(windows.size(), window ? 1 : 0);
    QCOMPARE(tokens.size(), token.isEmpty() ? 0 : 1);
    if (!token.isEmpty())
        QVERIFY(tokens.first().first().value<LaunchToken>() == token);
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
