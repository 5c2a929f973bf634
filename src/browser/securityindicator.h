#pragma once

#include "components/webbrowser.h"

#include <QToolButton>

class QMessageBox;

// Beside the address: whether the page came over a secure connection. A lock for a
// connection whose certificate the engine trusted, "Not secure" in a warning colour for
// plain http and for a certificate the user let through, nothing for pages from no
// network. Named for screen readers; a click shows the host and what the engine tells of
// its certificate.
class SecurityIndicator : public QToolButton
{
    Q_OBJECT
public:
    explicit SecurityIndicator(QWidget *parent = nullptr);

    void setConnection(WebBrowser::Connection connection, const QString &details);
    WebBrowser::Connection connection() const { return m_connection; }
    QString details() const { return m_details; }
    // The window the last click showed, while it is open.
    QMessageBox *detailsWindow() const;

private:
    void showDetails();

    WebBrowser::Connection m_connection = WebBrowser::Connection::Local;
    QString m_details;
};
