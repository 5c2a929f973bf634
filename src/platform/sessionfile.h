#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The open browser windows as kept between runs, and the file format that holds them.
// Pure data and bytes: no file is touched here.
namespace SessionFile {

// The format written now; files of a higher version come from a newer program.
constexpr quint32 Version = 1;
// A session is a few kilobytes per window; anything larger is not one of ours.
constexpr qint64 MaximumSize = 64 * 1024 * 1024;

struct Window
{
    QString address;           // the page shown (what Refresh loads for a crashed page)
    QByteArray history;        // the engine's back/forward history, opaque
    double zoom = 1.0;
    QStringList addressList;   // the address box's list, top first
    QString addressText;       // what the address box shows
    QRect normalGeometry;      // place and size in the frame when not maximised; may be null
    bool maximized = false;
    bool minimized = false;
    // The page's renderer ended abnormally: the window comes back without loading it.
    bool pageCrashed = false;

    bool operator==(const Window &other) const;
    bool operator!=(const Window &other) const { return !(*this == other); }
};

struct Session
{
    QList<Window> windows;     // in the frame's creation order
    int active = -1;           // index into windows; -1 when none was active
    bool cleanExit = false;    // written last by a program that ended normally

    bool operator==(const Session &other) const;
};

// Whether a start brings the session's windows back in place of the start page: after
// an unclean end, or after a clean exit when the user chose to; never with no window.
bool reopensAtStart(const Session &session, bool reopenAfterCleanExit);

QByteArray encode(const Session &session);

struct Decoded
{
    std::optional<Session> session;
    QString problem;           // for the user when session is empty: why it could not be read
};
Decoded decode(const QByteArray &bytes);

} // namespace SessionFile
