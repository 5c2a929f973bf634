#pragma once

#include <QDateTime>
#include <QFlags>
#include <QString>

class BrowsingHistory;
class ClosedWindows;

// Removes what the person chose of what the program and its web engine kept of their
// browsing. The engine keeps no dates for cookies and cached pages: those go whatever the
// time range; cookies at once, what sites stored and the cached pages at the next start
// (see EngineStorage). The window says so.
namespace ClearBrowsingData {

enum class Range { LastHour, Today, Everything };

enum Kind {
    History = 0x1,
    CookiesAndSiteData = 0x2,
    CachedPages = 0x4,
    // The older copies of the session (the windows of the runs before) and the list of
    // recently closed windows. The windows open now stay kept for the next start.
    Windows = 0x8,
};
Q_DECLARE_FLAGS(Kinds, Kind)

// Where the history starts being removed for range, at now.
QDateTime rangeStart(Range range, const QDateTime &now);

struct Outcome
{
    // For the status line: what went, and what goes at the next start.
    QString summary;
    // Why something could not be removed; empty when all of it went.
    QString problem;
};

// history, closedWindows may be null (none kept this run). sessionFolder is where the
// session files are.
Outcome clear(Range range, Kinds kinds, BrowsingHistory *history, ClosedWindows *closedWindows,
              const QString &sessionFolder, const QDateTime &now = QDateTime::currentDateTime());

} // namespace ClearBrowsingData

Q_DECLARE_OPERATORS_FOR_FLAGS(ClearBrowsingData::Kinds)
