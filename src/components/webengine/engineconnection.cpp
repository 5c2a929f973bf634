/*
 * Derives a connection state from the page's address and two memories: the let-through hosts,
 * shared by every instance, and the refused host, kept per object for the current load.
 * certificateAnswered() fills both, and update() turns them into a state after each answer,
 * address change and finished load. details() then words that state, reading the page's address
 * afresh.
 */
#include "engineconnection.h"

#include "enginepage.h"

#include <QHash>
#include <QLocale>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEngineCertificateError>

namespace {
// Hosts whose certificate the user let through, with what was wrong and the certificate's
// particulars; for every page of the engine's one profile, as the engine keeps them.
QHash<QString, QString> &letThrough()
{
    // Built on first use and kept until the program ends, so a later page object finds answers
    // given in an earlier one.
    static QHash<QString, QString> hosts;
    return hosts;
}

QString certificateLines(const QWebEngineCertificateError &error)
{
    // The site's own certificate comes first in the chain, followed by its issuers; an empty chain
    // gives no lines.
    const QList<QSslCertificate> chain = error.certificateChain();
    if (chain.isEmpty())
        return {};
    const QSslCertificate &site = chain.first();
    return QObject::tr("Certificate issued to: %1\nIssued by: %2\nValid until: %3")
        .arg(site.subjectDisplayName(), site.issuerDisplayName(),
             QLocale().toString(site.expiryDate().toLocalTime(), QLocale::LongFormat));
}
} // namespace

EngineConnection::EngineConnection(EnginePage *page) : QObject(page), m_page(page)
{
    // A refusal counts for one load. The state is not recomputed here but at the next address
    // change or at the end of the load.
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_refusedHost.clear();
        m_refusedProblem.clear();
    });
    connect(page, &QWebEnginePage::urlChanged, this, &EngineConnection::update);
    connect(page, &QWebEnginePage::loadFinished, this, &EngineConnection::update);
}

void EngineConnection::certificateAnswered(const QWebEngineCertificateError &error, bool accepted)
{
    const QString host = error.url().host().toLower();
    if (accepted) {
        QString lines =
            tr("Its certificate is not trusted: %1\nYou chose to go on.").arg(error.description());
        const QString certificate = certificateLines(error);
        if (!certificate.isEmpty())
            lines += QLatin1Char('\n') + certificate;
        // The key is the lower-case host without its port, so an answer for port 8443 of a host
        // also marks its port 443. A second answer for the host replaces the first text.
        letThrough().insert(host, lines);
    } else if (error.url().host().compare(m_page->requestedUrl().host(), Qt::CaseInsensitive) == 0) {
        // Kept only when the refused host is the one the page asked for; a refused picture from
        // another host says nothing about the page itself.
        m_refusedHost = host;
        m_refusedProblem = error.description();
    }
    update();
}

void EngineConnection::update()
{
    const QUrl url = m_page->url();
    const QString scheme = url.scheme();
    const QString host = url.host().toLower();
    // Anything but http and https stays Local, including the empty address before the first load.
    WebBrowser::Connection state = WebBrowser::Connection::Local;
    if (scheme == QLatin1String("http"))
        state = WebBrowser::Connection::NotSecure;
    else if (scheme == QLatin1String("https"))
        state = letThrough().contains(host) || host == m_refusedHost ? WebBrowser::Connection::NotSecure
                                                                     : WebBrowser::Connection::Secure;
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}

QString EngineConnection::details() const
{
    const QUrl url = m_page->url();
    const QString host = url.host().toLower();
    switch (m_state) {
    case WebBrowser::Connection::Local:
        return tr("This page is not from the network.");
    case WebBrowser::Connection::Secure:
        // The engine shows the certificate of a connection only when something is wrong
        // with it.
        return tr("Connection to %1 is secure.\nIts certificate is trusted by this computer.").arg(host);
    case WebBrowser::Connection::NotSecure:
        break;
    }
    if (url.scheme() == QLatin1String("http"))
        return tr("Connection to %1 is not secure.\nWhat you send or receive here can be read or changed "
                  "by others on the network.")
            .arg(host);
    if (host == m_refusedHost)
        return tr("Connection to %1 is not secure.\nIts certificate is not trusted: %2\nThe page was not "
                  "opened.")
            .arg(host, m_refusedProblem);
    // What remains is an https host the user let through, so the stored lines say what was wrong.
    return tr("Connection to %1 is not secure.\n%2").arg(host, letThrough().value(host));
}
