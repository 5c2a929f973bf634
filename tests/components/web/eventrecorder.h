#pragma once

#include <QObject>
#include <QStringList>

class WebBrowser;

// Writes down every event of a component, in order, as short lines such as
// "progress 40/100", "navigate <url>", "status <text>", "title <text>", "download".
class EventRecorder : public QObject
{
    Q_OBJECT
public:
    explicit EventRecorder(WebBrowser *browser);

    QStringList events() const { return m_events; }
    // Only the events whose line starts with prefix.
    QStringList events(const QString &prefix) const;
    int count(const QString &prefix) const { return events(prefix).size(); }
    void clear() { m_events.clear(); }

private:
    QStringList m_events;
};
