#pragma once

#include <QPointer>
#include <QWebEnginePage>

class EngineConnection;
class EngineDownload;
class EnginePageMessages;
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

    // The page's window closes: the page goes with its view as usual; but while a message's
    // answer is awaited inside the engine's call, the message ends and the page leaves the
    // view, to be deleted once that call returns.
    void dispose();

    EnginePageMessages *messages() const { return m_messages; }
    EngineConnection *connection() const { return m_connection; }

    // Sets the page's font sizes to the text size the user chose (read from the
    // settings now). The page shown is laid out again at once; every navigation of the
    // page sets them before its new document is laid out.
    void applyTextSize();

signals:
    void downloadStarted(EngineDownload *download);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;

private:
    void deleteWhenDisposed();
    void handleCertificateError(const QWebEngineCertificateError &error);
    void handleAuthentication(const QUrl &url, QAuthenticator *authenticator);
    void handleProxyAuthentication(const QUrl &url, QAuthenticator *authenticator,
                                   const QString &proxyHost);
    void handlePermission(const QUrl &origin, QWebEnginePage::Feature feature);

    QPointer<QWidget> m_dialogParent;
    EnginePageMessages *m_messages;
    EngineConnection *m_connection;
    bool m_disposed = false;
};
