#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class QSslCertificate;
class QSslKey;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests of the real engine. Tests register what
// each path answers; unknown paths get a 404. Every connection is closed after one answer.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The answer waits until release() (a slow page, as slow as the test wants).
        bool held = false;
        // "user:password": without these in a Basic Authorization header the answer is a
        // 401 asking for them.
        QByteArray basicCredentials;
        // The body is sent in pieces of this many bytes, one every chunkIntervalMs (a slow
        // download); 0 sends it at once.
        int chunkBytes = 0;
        int chunkIntervalMs = 0;
        // The connection is cut after this many bytes of the body (a lost connection);
        // negative sends all of it.
        qsizetype cutAfterBytes = -1;
        // The length the header announces, when not the body's (a server that ends the
        // answer early, closing the connection as if it were all); negative: the body's.
        qint64 announcedBytes = -1;
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on a free port of 127.0.0.1; false when that is impossible.
    bool listen();
    // The same over TLS with the given certificate (https addresses); false when this
    // build of Qt has no TLS.
    bool listenWithTls(const QSslCertificate &certificate, const QSslKey &key);
    quint16 port() const;
    // http://127.0.0.1:<port><path>, or https: with TLS
    QUrl url(const QString &path) const;

    void setResponse(const QString &path, const Response &response);
    // A text/html page with the given markup.
    void setPage(const QString &path, const QByteArray &html);
    // The same, answered only once release() is called for it.
    void setHeldPage(const QString &path, const QByteArray &html);
    // Answers the requests of path held so far, on connections the client has kept open.
    void release(const QString &path);
    // A redirect (301, 302, 303, 307 or 308) to another address.
    void setRedirect(const QString &path, const QString &location, int status = 302);

    // Paths of the requests received so far (the query included), in order.
    QStringList requestedPaths() const { return m_requested; }
    int requestCount(const QString &path) const { return m_requested.count(path); }
    // Whether a client's connection is open or waits to be accepted (accepting and reading
    // what waits): a test that ended its client waits for false to have read all it sent.
    bool hasOpenConnections();

signals:
    void requestReceived(const QString &path);

private:
    bool startListening(std::unique_ptr<QTcpServer> server);
    void acceptConnections();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QString &path, const QByteArray &header);
    void sendBody(QTcpSocket *socket, const Response &response, qsizetype from);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QString, Response> m_routes;
    QStringList m_requested;
    struct HeldRequest
    {
        QPointer<QTcpSocket> socket;
        QString path;
        QByteArray header;
    };
    QList<HeldRequest> m_held;
};
