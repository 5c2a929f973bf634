/*
 * Turns the end of a page process into a small HTML document by string building alone.
 * processEnded() shortens and escapes the address, takes the cause from reason() and the heading
 * from title(), and puts them into one template; nothing is kept between calls.
 */
#include "engineerrorpage.h"

#include <QCoreApplication>

#include <csignal>

namespace EngineErrorPage {

namespace {
constexpr qsizetype MaxShownAddress = 2000;
} // namespace

QString title()
{
    return QCoreApplication::translate("EngineErrorPage", "Page stopped");
}

QString reason(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    switch (status) {
    case QWebEnginePage::KilledTerminationStatus:
        // exitCode is compared with the signal's own number: on Linux 9 gets the memory wording,
        // 15 the plain one below.
        if (exitCode == SIGKILL)
            return QCoreApplication::translate(
                    "EngineErrorPage", "its process was killed, perhaps because memory ran out");
        return QCoreApplication::translate("EngineErrorPage", "its process was killed");
    case QWebEnginePage::CrashedTerminationStatus:
        return QCoreApplication::translate("EngineErrorPage", "its process crashed");
    case QWebEnginePage::AbnormalTerminationStatus:
    case QWebEnginePage::NormalTerminationStatus:
        break;
    }
    return QCoreApplication::translate("EngineErrorPage", "its process ended with exit code %1")
            .arg(exitCode);
}

QString processEnded(const QUrl &address, QWebEnginePage::RenderProcessTerminationStatus status,
                     int exitCode)
{
    // The page goes to the engine as one address, which has a size limit of its own.
    QString shown = address.toString();
    // Cut before escaping, so an entity such as &amp; is never split: 2000 characters stay whole,
    // 2001 become 2000 and an ellipsis.
    if (shown.size() > MaxShownAddress)
        shown = shown.left(MaxShownAddress) + QChar(0x2026);
    const QString text =
            QCoreApplication::translate("EngineErrorPage", "The page %1 stopped: %2.")
                    .arg(QStringLiteral("<b>%1</b>").arg(shown.toHtmlEscaped()),
                         reason(status, exitCode).toHtmlEscaped());
    const QString hint =
            QCoreApplication::translate("EngineErrorPage", "Refresh loads it again.");
    // All three values go in with one arg() call: chained calls would take a "%2" inside an
    // address for a placeholder. text keeps its <b> markup, as its address and reason are escaped
    // already.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "</head><body><h1>%1</h1><p style=\"overflow-wrap:anywhere\">%2</p>"
                          "<p>%3</p></body></html>")
            .arg(title().toHtmlEscaped(), text, hint.toHtmlEscaped());
}

} // namespace EngineErrorPage
