#pragma once

#include "platform/sessionfile.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <optional>

class QMdiSubWindow;
class QTimer;
class SessionWriter;
class frmBrowser;
class frmMain;

// Keeps the session of the frame's browser windows on disk as they change: each change
// (a page, a zoom, a place, the active window, a window opened or closed) is written
// within SaveDelayMs: captured here, encoded and written on the writer's thread; nothing
// is written while nothing changes.
// A page whose renderer ended is written at once, so that it never comes back loading.
// A window's history is serialised when its page has loaded, so a save after many windows
// changed does not serialise them all at once on the main thread.
// The help window and the tool windows are not kept.
class SessionKeeper : public QObject
{
    Q_OBJECT
public:
    // Well inside two seconds, with time left for the write itself.
    static constexpr int SaveDelayMs = 1000;

    explicit SessionKeeper(SessionWriter &writer, QObject *parent = nullptr);
    ~SessionKeeper() override;

    // Follows the frame's windows from now on: those open and those opened later.
    void attach(frmMain &frame);
    // The windows as they are now (or as they were when the frame began to close).
    SessionFile::Session capture();
    // How the program ends: by the user's choice (File > Exit, the frame closed), or because
    // the system told it to (SIGTERM: the desktop session ends, the machine shuts down).
    enum class Ending { Exit, Terminated };
    // The program ends: the session is written, with the clean-exit mark after an Exit (a
    // terminated program brings its windows back at the next start, as after a crash), and
    // this returns once it is on disk.
    void finish(Ending ending = Ending::Exit);
    // Writes the session now when it differs from the one last written.
    void saveNow();
    // While held (windows of a session still coming back), nothing is written: the file
    // on disk still holds them all. Releasing saves soon.
    void setHeld(bool held);
    // The save that waits for the delay, if any (tests wait for it to run out).
    QTimer *saveTimer() const { return m_timer; }

signals:
    // A followed browser window was closed by the user (not by the frame's closing), with
    // its state as it was when its close began.
    void browserWindowClosed(const SessionFile::Window &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Stops following the frame and its windows.
    void detach();
    struct Tracked
    {
        QPointer<frmBrowser> browser;
        QRect normalGeometry;
        QByteArray history;
        bool historyStale = true;
        // Taken when a close begins, while the page and its history still exist.
        std::optional<SessionFile::Window> closing;
    };
    void follow(QMdiSubWindow *subWindow);
    void saveSoon();
    // Serialises the window's history again when a page changed it.
    void refreshHistory(Tracked &tracked);
    SessionFile::Window windowState(QMdiSubWindow *subWindow, Tracked &tracked);

    SessionWriter &m_writer;
    QPointer<frmMain> m_frame;
    QTimer *m_timer;
    QHash<QMdiSubWindow *, Tracked> m_windows;
    QPointer<QMdiSubWindow> m_lastActive;
    // The session last handed to the writer.
    std::optional<SessionFile::Session> m_written;
    bool m_attached = false;
    bool m_held = false;
    // Taken when the frame begins to close, before its windows do.
    std::optional<SessionFile::Session> m_closing;
};
