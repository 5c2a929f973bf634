#pragma once

#include "launchtoken.h"

#include <QList>
#include <QObject>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

// The way from a later start of the program to the one already running for the same
// user: the running program listens on a local socket in the user's runtime folder, and
// a later start hands its addresses over (or, without addresses, asks for a new window)
// with its launch token, and ends.
//
// What arrives is outside input: a message is bounded in size and time, and only the
// addresses in it that LinkArguments::usable accepts are passed on. Nothing else in a
// message is ever acted upon.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    // The largest message taken: a few addresses of the longest kind.
    static constexpr qsizetype MaxMessageBytes = 8 * 1024 * 1024;
    // How long a connection may take to send its message.
    static constexpr int MessageTimeoutMs = 10000;

    explicit InstanceChannel(QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The socket of this user: pellisto-<user id> in the runtime folder (RuntimeFolder).
    // Empty when there is no folder to use; *refusal then says why, in one line.
    static QString defaultName(QString *refusal = nullptr);

    // Becomes the running program for name: hands the addresses (none: a request for a
    // new window) and the launch token to the program listening there and returns
    // HandedOver, or, with no program listening (none, or a socket file left by a crash),
    // listens itself and returns Listening. Two starts at the same moment take turns
    // through a lock file beside the socket. Failed: neither was possible.
    enum Outcome { HandedOver, Listening, Failed };
    // Only the hand-over of start(), without taking turns with other starts: true when a
    // program listening at name took the addresses. Quick when none listens, so a start
    // may ask this before showing anything and call start() later.
    bool handOverToRunning(const QList<QUrl> &addresses, const QString &name);
    Outcome start(const QList<QUrl> &addresses, const QString &name = defaultName());

    QString errorString() const { return m_error; }

    // The token a hand-over carries along (none by default).
    void setLaunchToken(const LaunchToken &token) { m_launchToken = token; }

signals:
    // Addresses another start of the program handed over, in its order.
    void addressesReceived(const QList<QUrl> &addresses);
    // Another start of the program without addresses asks for one new browser window.
    void windowRequested();
    // The launch token of another start, emitted before what that start asked for.
    void launchTokenReceived(const LaunchToken &token);

private:
    bool handOver(const QList<QUrl> &addresses, const QString &name);
    bool listen(const QString &name);
    void acceptConnections();
    // message: what the socket sent so far.
    void readMessage(QLocalSocket *socket, const QByteArray &message);

    QLocalServer *m_server = nullptr;
    QString m_error;
    LaunchToken m_launchToken;
};
