/*
 * Turns the signals of a WebBrowser into lines of text, appended to one list in the order in which
 * they arrive. Tests read the list whole or filtered by prefix.
 */
#include "eventrecorder.h"

#include "components/webbrowser.h"

// The browser becomes the parent and deletes the recorder with itself.
EventRecorder::EventRecorder(WebBrowser *browser) : QObject(browser)
{
    connect(browser, &WebBrowser::ProgressChange, this, [this](qint32 progress, qint32 max) {
        m_events << QStringLiteral("progress %1/%2").arg(progress).arg(max);
    });
    connect(browser, &WebBrowser::StatusTextChange, this,
            [this](const QString &text) { m_events << QStringLiteral("status ") + text; });
    connect(browser, &WebBrowser::TitleChange, this,
            [this](const QString &text) { m_events << QStringLiteral("title ") + text; });
    connect(browser, &WebBrowser::NavigateComplete2, this,
            [this](const QString &url) { m_events << QStringLiteral("navigate ") + url; });
    connect(browser, &WebBrowser::DownloadComplete, this,
            [this] { m_events << QStringLiteral("download"); });
}

// Keeps the order of arrival. The comparison is case-sensitive, and an empty prefix matches every
// event.
QStringList EventRecorder::events(const QString &prefix) const
{
    QStringList matching;
    for (const QString &event : m_events) {
        if (event.startsWith(prefix))
            matching << event;
    }
    return matching;
}
