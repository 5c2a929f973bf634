#pragma once

#include "components/webbrowser.h"

#include <QFrame>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;

// The notice a browser window shows above its status strip when a download has ended:
// what became of which file in which folder, with "Open" and "Show in Folder" for a
// saved one (handed to the desktop's own programs). It stays until the user closes it
// or the next download's notice replaces it. Hidden until then.
class DownloadNotice : public QFrame
{
    Q_OBJECT
public:
    // How files and folders go to the desktop; tests put their own in its place.
    using Opener = std::function<bool(const QUrl &url)>;
    // An empty opener restores the desktop's (QDesktopServices::openUrl).
    static void setOpener(Opener opener);

    explicit DownloadNotice(QWidget *parent = nullptr);

    void showOutcome(WebBrowser::DownloadOutcome outcome, const QString &path, const QString &message);
    QString text() const;
    QString path() const { return m_path; }

    // The height it takes when shown, for the window's layout.
    int noticeHeight() const;

signals:
    // Shown or closed: the window gives the page the room that is left.
    void shownChanged(bool shown);

private:
    void open(const QUrl &url);

    QLabel *m_text;
    QPushButton *m_open;
    QPushButton *m_showInFolder;
    QToolButton *m_close;
    QString m_path;
};
