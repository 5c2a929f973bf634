#pragma once

#include "components/webbrowser.h"

#include <QObject>
#include <QString>

class EnginePage;
class QUrl;
class QWebEngineCertificateError;

// How the page shown came to the view: over a connection whose certificate the engine
// trusted (https), over one the user let through despite its certificate, over plain http,
// or from no network at all (local files, the program's own pages). The engine keeps the
// user's "go on anyway" for a host until the program ends and asks no more; so does this.
class EngineConnection : public QObject
{
    Q_OBJECT
public:
    explicit EngineConnection(EnginePage *page);

    WebBrowser::Connection state() const { return m_state; }
    // The host and what is known of its certificate, in a few lines for the user.
    QString details() const;

    // The user's answer to a certificate the engine did not trust.
    void certificateAnswered(const QWebEngineCertificateError &error, bool accepted);

signals:
    void changed();

private:
    void update();

    EnginePage *m_page;
    WebBrowser::Connection m_state = WebBrowser::Connection::Local;
    // A host whose certificate the user refused in the current load: its error page.
    QString m_refusedHost;
    QString m_refusedProblem;
};
