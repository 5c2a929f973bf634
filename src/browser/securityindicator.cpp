#include "securityindicator.h"

#include <QIcon>
#include <QMessageBox>

namespace {
const QString DetailsName = QStringLiteral("connectionDetails");
}

SecurityIndicator::SecurityIndicator(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("securityIndicator"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, this, &SecurityIndicator::showDetails);
    setConnection(WebBrowser::Connection::Local, {});
}

void SecurityIndicator::setConnection(WebBrowser::Connection connection, const QString &details)
{
    m_connection = connection;
    m_details = details;
    QPalette warning = palette();
    switch (connection) {
    case WebBrowser::Connection::Local:
        setVisible(false);
        setAccessibleName(QString());
        return;
    case WebBrowser::Connection::Secure:
        setIcon(QIcon(QStringLiteral(":/pellisto/browser/icons/lock.svg")));
        setText(QString());
        setAccessibleName(QStringLiteral("Secure connection"));
        setToolTip(QStringLiteral("Secure connection: show its details"));
        setPalette(QPalette());
        break;
    case WebBrowser::Connection::NotSecure:
        setIcon(QIcon());
        setText(QStringLiteral("Not secure"));
        setAccessibleName(QStringLiteral("Not secure"));
        setToolTip(QStringLiteral("The connection is not secure: show why"));
        // A red that stays readable on light and dark backgrounds.
        warning.setColor(QPalette::ButtonText, QColor(0xc6, 0x28, 0x28));
        setPalette(warning);
        break;
    }
    setAccessibleDescription(details);
    resize(sizeHint());
    setVisible(true);
}

QMessageBox *SecurityIndicator::detailsWindow() const { return findChild<QMessageBox *>(DetailsName); }

void SecurityIndicator::showDetails()
{
    if (QMessageBox *open = detailsWindow())
        open->close();
    auto *box = new QMessageBox(m_connection == WebBrowser::Connection::Secure ? QMessageBox::Information
                                                                               : QMessageBox::Warning,
                                QStringLiteral("Connection"), m_details, QMessageBox::Ok, this);
    box->setObjectName(DetailsName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
