#pragma once

#include <QString>
#include <QUrl>

class QAuthenticator;
class QWidget;

// The questions the engine puts to the user. Each returns the user's answer; closing a
// dialog answers no. dialogParent may be null.
namespace EngineDialogs {

// Fills in user name and password; false when the user cancels.
bool askCredentials(QWidget *dialogParent, const QUrl &url, const QString &realm,
                    QAuthenticator *authenticator);
// Whether a site may use a device or feature (camera, location, notifications ...).
bool askPermission(QWidget *dialogParent, const QUrl &origin, const QString &feature);
// Whether to go on to a site whose certificate is not valid. Default: no.
bool askCertificate(QWidget *dialogParent, const QUrl &url, const QString &problem);
// Where to save a download; empty when the user cancels.
QString askSavePath(QWidget *dialogParent, const QString &suggestedPath);

} // namespace EngineDialogs
