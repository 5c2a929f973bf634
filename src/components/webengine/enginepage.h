#pragma once

#include <QPointer>
#include <QWebEnginePage>

class EngineDownload;
class QAuthenticator;
class QWebEngineCertificateError;
class QWidget;

// The engine's page with the program's policy: bad certificates, HTTP credentials and
// site permissions are refused unless the user allows them when asked. Questions are
// shown over dialogParent (may be null).
class EnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    EnginePage(QWebEngineProfile *profile, QWidget *dialogParent);

    // Hands a download this page started to whoever shows the page.
    void followDownload(EngineDownload *download) { emit downloadStarted(download); }

signals:
    void downloadStarted(EngineDownload *download);

private:
    void handleCertificateError(const QWebEngineCertificateError &error);
    void handleAuthentication(const QUrl &url, QAuthenticator *authenticator);
    void handleProxyAuthentication(const QUrl &url, QAuthenticator *authenticator,
                                   const QString &proxyHost);
    void handlePermission(const QUrl &origin, QWebEnginePage::Feature feature);

    QPointer<QWidget> m_dialogParent;
};
