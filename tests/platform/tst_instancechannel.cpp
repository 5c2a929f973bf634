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
    LaterStart(QList<QUrl> addresses, QString name) : m_addresses(std::move(addresses)), m_name(std::move(name)) {}
    InstanceChannel::Outcome outcome = InstanceChannel::Failed;

protected:
    void run() override
    {
        InstanceChannel channel;
        outcome = channel.start(m_addresses, m_name);
    }

private:
    QList<QUrl> m_addresses;
    QString m_name;
};

// What a crashed program leaves: a socket file that nobody listens on.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), name.size());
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
    void startWithoutAddressesLeavesTheRunningOneAlone();
    void staleSocketFileIsReplaced();
    void messages_data();
    void messages();

private:
    QString m_name;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestInstanceChannel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_name = m_dir->filePath(QStringLiteral("pellisto-test"));
}

void TestInstanceChannel::firstStartListensAndTakesAddresses()
{
    InstanceChannel first;
    QCOMPARE(first.start({QUrl("http://example.com/first")}, m_name), InstanceChannel::Listening);
    QSignalSpy received(&first, &InstanceChannel::addressesReceived);

    const QList<QUrl> addresses{QUrl("http://example.com/a b"), QUrl("https://example.org/?q=1#x")};
    LaterStart later(addresses, m_name);
    later.start();
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 30000);
    QCOMPARE(later.outcome, InstanceChannel::HandedOver);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().first().value<QList<QUrl>>(), addresses);
}

void TestInstanceChannel::startWithoutAddressesLeavesTheRunningOneAlone()
{
    InstanceChannel first;
    QCOMPARE(first.start({}, m_name), InstanceChannel::Listening);
    QSignalSpy received(&first, &InstanceChannel::addressesReceived);

    LaterStart plain({}, m_name);
    plain.start();
    QTRY_VERIFY_WITH_TIMEOUT(plain.isFinished(), 30000);
    QCOMPARE(plain.outcome, InstanceChannel::Failed);

    // The first one still listens.
    LaterStart later({QUrl("http://example.com/")}, m_name);
    later.start();
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 30000);
    QCOMPARE(later.outcome, InstanceChannel::HandedOver);
    QCOMPARE(received.size(), 1);
}

void TestInstanceChannel::staleSocketFileIsReplaced()
{
    QVERIFY(leaveStaleSocket(m_name));
    InstanceChannel channel;
    QCOMPARE(channel.start({QUrl("http://example.com/")}, m_name), InstanceChannel::Listening);
    QSignalSpy received(&channel, &InstanceChannel::addressesReceived);
    LaterStart later({QUrl("http://example.com/later")}, m_name);
    later.start();
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 30000);
    QCOMPARE(later.outcome, InstanceChannel::HandedOver);
    QCOMPARE(received.size(), 1);
}

void TestInstanceChannel::messages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QUrl>>("passedOn");
    QTest::addColumn<bool>("answered");

    QTest::newRow("addresses")
            << QByteArray("pellisto-open 1\nhttp://example.com/\nhttps://example.org/x%20y\n\n")
            << QList<QUrl>{QUrl("http://example.com/"), QUrl("https://example.org/x y")} << true;
    QTest::newRow("only usable addresses are passed on")
            << QByteArray("pellisto-open 1\njavascript:alert(1)\nquit\nfile:///no/such/file\n"
                          "http://example.com/\n\n")
            << QList<QUrl>{QUrl("http://example.com/")} << true;
    QTest::newRow("nothing usable") << QByteArray("pellisto-open 1\nrm -rf /\n\n") << QList<QUrl>{} << true;
    QTest::newRow("another greeting") << QByteArray("GET / HTTP/1.1\n\n") << QList<QUrl>{} << false;
    QTest::newRow("unfinished message") << QByteArray("pellisto-open 1\nhttp://example.com/\n")
                                        << QList<QUrl>{} << false;
    QByteArray huge = "pellisto-open 1\n";
    while (huge.size() <= InstanceChannel::MaxMessageBytes)
        huge += "http://example.com/" + QByteArray(1024 * 1024, 'x') + '\n';
    QTest::newRow("too large") << huge + '\n' << QList<QUrl>{} << false;
}

void TestInstanceChannel::messages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QUrl>, passedOn);
    QFETCH(bool, answered);

    InstanceChannel channel;
    QCOMPARE(channel.start({}, m_name), InstanceChannel::Listening);
    QSignalSpy received(&channel, &InstanceChannel::addressesReceived);
    // Sent as any other local program could.
    QLocalSocket socket;
    QByteArray answer;
    connect(&socket, &QLocalSocket::readyRead, this, [&] { answer += socket.readAll(); });
    socket.connectToServer(m_name);
    QTRY_COMPARE(socket.state(), QLocalSocket::ConnectedState);
    socket.write(bytes);
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState,
                              InstanceChannel::MessageTimeoutMs + 10000);
    QCOMPARE(answer, answered ? QByteArray("taken\n") : QByteArray());
    if (passedOn.isEmpty()) {
        QVERIFY(received.isEmpty());
    } else {
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().first().value<QList<QUrl>>(), passedOn);
    }
}

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
