/*
 * Serves prepared HTTP answers on the loopback address, one for each connection.
 * acceptConnections() ties a socket's data to readRequest(), which gathers bytes until the header
 * is complete and then parks the request for release() or hands it to answer(). That picks the
 * route and writes the header, and sendBody() sends the body whole, in timed pieces or cut short.
 * Routes are looked up again when the answer is given, so a response replaced while a request is
 * held is the one that goes out.
 */
#include "loopbackhttpserver.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace {
using Header = QPair<QByteArray, QByteArray>;
// Requests larger than this are refused: tests send small GET requests only.
constexpr qsizetype MaxRequestHeader = 64 * 1024;
// Bounds the connections waiting to be accepted, not those already taken over by
// acceptConnections().
constexpr int MaxOpenConnections = 64;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}
// Compares the encoded value as a whole: for "a:b" the header must carry "Basic YTpi". The field
// name matches in any case, the word Basic only as written. Splitting at line feeds leaves a
// carriage return on each line, which trimmed() removes.
bool hasCredentials(const QByteArray &header, const QByteArray &credentials)
{
    const QByteArray expected = "Basic " + credentials.toBase64();
    const QList<QByteArray> lines = header.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization"
            && line.mid(colon + 1).trimmed() == expected)
            return true;
    }
    return false;
}
} // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent) {}

LoopbackHttpServer::~LoopbackHttpServer()
{
    if (m_server)
        m_server->close();
}

bool LoopbackHttpServer::listen()
{
    return startListening(std::make_unique<QTcpServer>());
}

bool LoopbackHttpServer::listenWithTls(const QSslCertificate &certificate, const QSslKey &key)
{
    if (!QSslSocket::supportsSsl())
        return false;
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    server->setSslConfiguration(configuration);
    m_tls = true;
    return startListening(std::move(server));
}

bool LoopbackHttpServer::startListening(std::unique_ptr<QTcpServer> server)
{
    // A second call is refused even when the first could not listen, since m_server stays set
    // either way.
    if (m_server)
        return false;
    m_server = std::move(server);
    m_server->setMaxPendingConnections(MaxOpenConnections);
    // For TLS a connection is pending once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this,
            &LoopbackHttpServer::acceptConnections);
    // Port 0 lets the system pick a free one, so port() and url() are useful only after this.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LoopbackHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    // The path follows the port directly and must bring its own leading slash. It is filled in
    // last, so a %20 in it is not taken for a placeholder by a later arg().
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(port())
                        .arg(path));
}

void LoopbackHttpServer::setResponse(const QString &path, const Response &response)
{
    m_routes.insert(path, response);
}

void LoopbackHttpServer::setPage(const QString &path, const QByteArray &html)
{
    Response response;
    response.headers.append(Header("Content-Type", "text/html; charset=utf-8"));
    response.body = html;
    setResponse(path, response);
}

void LoopbackHttpServer::setHeldPage(const QString &path, const QByteArray &html)
{
    setPage(path, html);
    // Set after setPage(), which replaces the whole route and the flag with it.
    m_routes[path].held = true;
}

void LoopbackHttpServer::release(const QString &path)
{
    // Taking the list out first lets m_held be rebuilt during the loop: requests for other paths
    // go back in their order, and those whose socket is gone are dropped. The route itself stays
    // held, so a later request for the path waits for another release().
    const QList<HeldRequest> held = std::exchange(m_held, {});
    for (const HeldRequest &request : held) {
        if (request.path != path)
            m_held.append(request);
        else if (request.socket)
            answer(request.socket, request.path, request.header);
    }
}

void LoopbackHttpServer::setRedirect(const QString &path, const QString &location, int status)
{
    Response response;
    response.status = status;
    response.headers.append(Header("Location", location.toUtf8()));
    setResponse(path, response);
}

bool LoopbackHttpServer::hasOpenConnections()
{
    // Needs an earlier listen call, which creates m_server. The zero timeout picks up a connection
    // that is ready without blocking. An accepted socket counts as open until its deferred
    // deletion has run, so a caller waiting for false must keep the event loop going.
    m_server->waitForNewConnection(0);
    return m_server->hasPendingConnections() || !findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly).isEmpty();
}

void LoopbackHttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Sockets are children of this server: whatever is still open goes with it.
        socket->setParent(this);
        // Deleting the socket also clears the guarded pointers to it in m_held and in a waiting
        // sendBody().
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        // Data that came before readyRead was connected would not be signalled again, so it is
        // read here.
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void LoopbackHttpServer::readRequest(QTcpSocket *socket)
{
    // Whatever follows the first complete header is read and dropped.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    // A header may arrive in pieces. The earlier ones are kept on the socket and the joined buffer
    // is searched afresh, so an end mark split between two pieces is still found.
    QByteArray buffer = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer.size() > MaxRequestHeader)
            socket->abort();
        else
            socket->setProperty("request", buffer);
        return;
    }
    // Marked before the request is announced or held, so bytes arriving in the meantime are not
    // parsed as another request.
    socket->setProperty("answered", true);
    // Request line: METHOD SP target SP version
    const QList<QByteArray> parts = buffer.left(buffer.indexOf("\r\n")).split(' ');
    // "GET /a?x=1 HTTP/1.1" gives "/a?x=1", so a route must be registered with its query. A line
    // without exactly three parts gives an empty path, which is recorded too.
    const QString path = parts.size() == 3 ? QString::fromLatin1(parts.at(1)) : QString();
    m_requested.append(path);
    // A directly connected slot runs before the route is looked up and can still set the response
    // for this path.
    emit requestReceived(path);

    const QByteArray header = buffer.left(end + 2);
    if (m_routes.value(path).held)
        m_held.append({socket, path, header});
    else
        answer(socket, path, header);
}

void LoopbackHttpServer::answer(QTcpSocket *socket, const QString &path, const QByteArray &header)
{
    Response response;
    const auto route = m_routes.constFind(path);
    // Credentials are checked before the route's own response is used, so a mismatch yields the
    // 401 whatever status or body was registered.
    if (route != m_routes.constEnd() && !route->basicCredentials.isEmpty()
        && !hasCredentials(header, route->basicCredentials)) {
        response.status = 401;
        response.headers.append(Header("WWW-Authenticate", "Basic realm=\"Pellisto test\""));
        response.headers.append(Header("Content-Type", "text/html; charset=utf-8"));
        response.body = "<html><head><title>Unauthorized</title></head><body>No entry</body></html>";
    } else if (route != m_routes.constEnd()) {
        response = *route;
    } else {
        response.status = 404;
        response.headers.append(Header("Content-Type", "text/html; charset=utf-8"));
        response.body = "<html><head><title>Not Found</title></head><body>Not Found</body></html>";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
            + reasonPhrase(response.status) + "\r\n";
    bool cacheControl = false;
    for (const auto &header : std::as_const(response.headers)) {
        head += header.first + ": " + header.second + "\r\n";
        cacheControl = cacheControl || header.first.compare("Cache-Control", Qt::CaseInsensitive) == 0;
    }
    // A cut does not change the announced length: with a body of 100 bytes and cutAfterBytes 40,
    // the header says 100 and 40 are sent, which lets the client notice the loss.
    head += "Content-Length: "
            + QByteArray::number(response.announcedBytes >= 0 ? response.announcedBytes : response.body.size())
            + "\r\n";
    // Nothing is kept by the client unless the test's response says how.
    if (!cacheControl)
        head += "Cache-Control: no-store\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    sendBody(socket, response, 0);
}

void LoopbackHttpServer::sendBody(QTcpSocket *socket, const Response &response, qsizetype from)
{
    // A body of 10 bytes with chunkBytes 4 goes out as 0-4, 4-8 and 8-10; with cutAfterBytes 6 it
    // is 0-4 and 4-6, then the cut. A cut point at or beyond the body's size counts as no cut.
    const qsizetype end = response.cutAfterBytes >= 0
            ? qMin(response.cutAfterBytes, response.body.size())
            : response.body.size();
    const qsizetype piece = response.chunkBytes > 0 ? response.chunkBytes : end - from;
    const qsizetype to = qMin(end, from + piece);
    socket->write(response.body.mid(from, to - from));
    if (to >= end) {
        if (end < response.body.size()) {
            // Cut once what was written has left, so the client sees the headers and a part.
            if (socket->bytesToWrite() == 0)
                socket->abort();
            else
                connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                    // The buffer may drain in several steps, so only the one that empties it
                    // triggers the abort.
                    if (socket->bytesToWrite() == 0)
                        socket->abort();
                });
        } else {
            // Unlike abort(), this lets the socket write out its buffer before it closes.
            socket->disconnectFromHost();
        }
        return;
    }
    // The client may leave between two pieces, which deletes the socket and ends the sending here.
    // The response is captured by value, because the caller's object is gone when the timer fires.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(response.chunkIntervalMs, this, [this, guarded, response, to] {
        if (guarded)
            sendBody(guarded, response, to);
    });
}
