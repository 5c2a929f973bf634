#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

// The page shown in place of one whose page process ended: it names the address and
// the reason, in the program's words.
namespace EngineErrorPage {

QString title();
// Killed, crashed, or ended with an exit code; the system's out-of-memory killer shows as
// killed.
QString reason(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);
// The whole page: address and reason are escaped, so nothing of either is read as markup.
QString processEnded(const QUrl &address, QWebEnginePage::RenderProcessTerminationStatus status,
                     int exitCode);

} // namespace EngineErrorPage
