#pragma once

#include <QObject>
#include <QString>

class HistoryWriter;
class WebBrowser;

// Keeps each page a browser component shows in the history: a visit when the page's
// address is committed, then its title as it comes, also after the load has ended (a
// page that sets its title by script). A reload of the same address is no new visit.
// Only pages from the web and files are kept: the program's own and data: pages are not.
class HistoryRecorder : public QObject
{
    Q_OBJECT
public:
    HistoryRecorder(WebBrowser &component, HistoryWriter &writer, QObject *parent = nullptr);

    static bool isKept(const QString &url);

private:
    void navigated(const QString &url);
    void titled(const QString &title);

    WebBrowser &m_component;
    HistoryWriter &m_writer;
    QString m_url;
    QString m_title;
    qint64 m_key = 0;
};
