#include "instancechannel.h"

#include "linkarguments.h"
#include "runtimefolder.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <memory>
#include <unistd.h>

namespace {
// A message: the greeting line, the launch token's lines (StartupIdKey, ActivationKey;
// each optional), one fully encoded address a line (none: a new window), an empty line.
// The running program answers Taken once it has them. A fully encoded address holds no
// space, so a token line is never taken for one.
const QByteArray Greeting = "pellisto-open 2\n";
const QByteArray StartupIdKey = "startup-id ";
const QByteArray ActivationKey = "activation-token ";
const QByteArray Taken = "taken\n";

constexpr int ConnectTimeoutMs = 2000;
// The running program may be busy starting its engine before it answers.
constexpr int AnswerTimeoutMs = 30000;
constexpr int LockTimeoutMs = 30000;
} // namespace

InstanceChannel::InstanceChannel(QObject *parent) : QObject(parent) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultName(QString *refusal)
{
    const RuntimeFolder::Choice runtime = RuntimeFolder::choose(QDir::tempPath());
    if (refusal)
        *refusal = runtime.refusal;
    if (runtime.folder.isEmpty())
        return {};
    return QDir(runtime.folder).filePath(QStringLiteral("pellisto-%1").arg(::getuid()));
}

InstanceChannel::Outcome InstanceChannel::start(const QList<QUrl> &addresses, const QString &name)
{
    if (name.isEmpty()) {
        m_error = QStringLiteral("no runtime folder for the socket");
        return Failed;
    }
    QLockFile lock(name + QStringLiteral(".lock"));
    // A lock left by a crashed start is taken over once its process is gone.
    if (!lock.tryLock(LockTimeoutMs)) {
        m_error = QStringLiteral("%1.lock stays locked").arg(name);
        return Failed;
    }
    if (handOver(addresses, name))
        return HandedOver;
    if (!m_error.isEmpty())
        return Failed;
    return listen(name) ? Listening : Failed;
}

bool InstanceChannel::handOverToRunning(const QList<QUrl> &addresses, const QString &name)
{
    if (name.isEmpty())
        return false;
    const bool handedOver = handOver(addresses, name);
    // start() meets the same program again and says why.
    m_error.clear();
    return handedOver;
}

// Sets m_error only when a program listens but did not take the addresses.
bool InstanceChannel::handOver(const QList<QUrl> &addresses, const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    QByteArray message = Greeting;
    if (!m_launchToken.startupId().isEmpty())
        message += StartupIdKey + m_launchToken.startupId() + '\n';
    if (!m_launchToken.activationToken().isEmpty())
        message += ActivationKey + m_launchToken.activationToken() + '\n';
    for (const QUrl &address : addresses)
        message += address.toEncoded(QUrl::FullyEncoded) + '\n';
    message += '\n';
    socket.write(message);
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(AnswerTimeoutMs))
        answer += socket.read(Taken.size());
    if (answer != Taken) {
        m_error = QStringLiteral("the running Pellisto did not take the addresses");
        return false;
    }
    return true;
}

bool InstanceChannel::listen(const QString &name)
{
    // Asked first: listening would take the name over from a program that answers there
    // but did not take the message. A socket file nobody answers on was left by a program
    // that ended without removing it.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(ConnectTimeoutMs)) {
        m_error = QStringLiteral("another Pellisto listens on %1").arg(name);
        return false;
    }
    QLocalServer::removeServer(name);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        m_error = server->errorString();
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnections);
    return true;
}

void InstanceChannel::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setReadBufferSize(MaxMessageBytes + 1);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto message = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] {
            *message += socket->readAll();
            readMessage(socket, *message);
        });
        // A peer that never finishes its message is dropped.
        QTimer::singleShot(MessageTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

void InstanceChannel::readMessage(QLocalSocket *socket, const QByteArray &message)
{
    if (message.size() > MaxMessageBytes
        || !message.startsWith(Greeting.left(qMin(message.size(), Greeting.size())))) {
        socket->abort();
        return;
    }
    if (message.size() <= Greeting.size() || !message.endsWith("\n\n"))
        return;
    QList<QUrl> addresses;
    QByteArray startupId;
    QByteArray activationToken;
    bool addressLines = false;
    const QList<QByteArray> lines = message.mid(Greeting.size()).split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(StartupIdKey)) {
            startupId = line.mid(StartupIdKey.size());
            continue;
        }
        if (line.startsWith(ActivationKey)) {
            activationToken = line.mid(ActivationKey.size());
            continue;
        }
        addressLines = true;
        const QUrl address = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (LinkArguments::usable(address))
            addresses << address;
    }
    socket->write(Taken);
    socket->disconnectFromServer();
    // A token that is not acceptable is dropped by LaunchToken itself.
    const LaunchToken token(startupId, activationToken);
    if (!token.isEmpty())
        emit launchTokenReceived(token);
    if (!addresses.isEmpty())
        emit addressesReceived(addresses);
    else if (!addressLines)
        emit windowRequested();
}
