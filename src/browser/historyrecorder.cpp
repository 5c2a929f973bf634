#include "historyrecorder.h"

#include "components/webbrowser.h"
#include "platform/historydatabase.h"
#include "platform/historywriter.h"

#include <QDateTime>
#include <QUrl>

HistoryRecorder::HistoryRecorder(WebBrowser &component, HistoryWriter &writer, QObject *parent)
    : QObject(parent), m_component(component), m_writer(writer)
{
    connect(&component, &WebBrowser::NavigateComplete2, this, &HistoryRecorder::navigated);
    connect(&component, &WebBrowser::TitleChange, this, &HistoryRecorder::titled);
    connect(&component, &WebBrowser::DownloadComplete, this, [this] { titled(m_component.LocationName()); });
}

bool HistoryRecorder::isKept(const QString &url)
{
    if (url.size() > HistoryDatabase::MaximumUrlLength)
        return false;
    const QUrl parsed(url);
    const QString scheme = parsed.scheme();
    return parsed.isValid()
            && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file")
                || scheme == QLatin1String("ftp"));
}

void HistoryRecorder::navigated(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_title.clear();
    m_key = 0;
    if (!isKept(url))
        return;
    // The title the component has now may still be the last page's; the page's own
    // comes with TitleChange, or is there when the load ends.
    m_key = m_writer.record(url, QString(), QDateTime::currentMSecsSinceEpoch());
}

void HistoryRecorder::titled(const QString &title)
{
    // An untitled page is named by its address: that is no title.
    if (m_key == 0 || title.isEmpty() || title == m_title || title == m_url || QUrl(title) == QUrl(m_url))
        return;
    m_title = title;
    m_writer.retitle(m_key, title);
}
