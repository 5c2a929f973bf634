#pragma once

#include <QObject>
#include <QString>

class QWebEngineDownloadRequest;

// One file download to the path the user chose. The engine writes it under a temporary
// name in the same folder, and it takes the chosen name only once complete, so no one
// finds half a file there; a cancelled or failed download leaves nothing behind. A file
// of the chosen name is replaced only when it was there when the user chose it (the save
// dialog asked); one that turned up meanwhile is kept and the download takes a free name.
//
// It lives as long as the request it follows, and reports in the program's own words.
class EngineDownload : public QObject
{
    Q_OBJECT
public:
    // Takes over the request: names its temporary file and accepts it.
    EngineDownload(QWebEngineDownloadRequest *request, const QString &chosenPath);

    // Where the file is, or will be once complete.
    QString path() const { return m_path; }
    bool isFinished() const { return m_finished; }
    // Stops a download still running; it ends as cancelled.
    void cancel();
    // The engine started this download again by itself after its connection was cut (it
    // resumes such downloads under a new request): the program does not follow it there,
    // and this download ends as failed.
    void failCutShort();

signals:
    // A line for the status line, at every step and at the end.
    void statusChanged(const QString &text);
    // Parts done of partsMax while the size is known; partsMax when it ended.
    void progressChanged(int parts, int partsMax);
    void finished(bool saved);

private:
    void followBytes();
    void followState();
    void finish(bool saved, const QString &text);
    QString name() const;

    QWebEngineDownloadRequest *m_request;
    QString m_path;
    QString m_temporaryPath;
    bool m_replaceAgreed;
    bool m_finished = false;
};
