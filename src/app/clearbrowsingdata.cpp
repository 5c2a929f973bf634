/*
 * Carries out a choice of kinds and a time range, and puts the result into words. clear() goes
 * through the kinds one after another, gathering names of what went in one list and reasons for
 * failure in another, and joins both into the Outcome at the end. rangeStart() gives the lower
 * bound, which only the history uses. Engine data takes two routes: WebBrowserFactory acts on the
 * running engine, EngineStorage marks data for a later removal.
 */
#include "clearbrowsingdata.h"

#include "closedwindows.h"

#include "components/webbrowserfactory.h"
#include "platform/browsinghistory.h"
#include "platform/enginestorage.h"
#include "platform/historywriter.h"
#include "platform/sessionfolder.h"

#include <QFile>
#include <QStringList>

namespace ClearBrowsingData {

QDateTime rangeStart(Range range, const QDateTime &now)
{
    switch (range) {
    // At 00:30 the last hour reaches back to 23:30 of the day before, while Today starts at
    // midnight.
    case Range::LastHour: return now.addSecs(-3600);
    case Range::Today: return now.date().startOfDay();
    case Range::Everything: break;
    }
    // An invalid time means no lower bound; clear() tests isValid() and then empties the whole
    // history.
    return {};
}

Outcome clear(Range range, Kinds kinds, BrowsingHistory *history, ClosedWindows *closedWindows,
              const QString &sessionFolder, const QDateTime &now)
{
    QStringList cleared;
    QStringList problems;
    // Without a history the kind is passed over and the summary does not name it.
    if (kinds.testFlag(History) && history) {
        const QDateTime start = rangeStart(range, now);
        if (start.isValid())
            // Up to a minute ahead: a visit recorded while the window was open is in the range.
            history->writer().removeBetween(start.toMSecsSinceEpoch(), now.addSecs(60).toMSecsSinceEpoch());
        else
            history->writer().clear();
        cleared << QStringLiteral("history");
    }
    const bool cookies = kinds.testFlag(CookiesAndSiteData);
    // The engine's marks of visited links belong to the whole history.
    const bool visitedLinks = kinds.testFlag(History) && range == Range::Everything;
    // The last test stands after the call on purpose: the engine is still asked when only visited
    // links are to go, but a failure is reported only when cookies were chosen.
    if ((cookies || visitedLinks) && !WebBrowserFactory::clearEngineData(cookies, visitedLinks) && cookies)
        problems << QStringLiteral("the web engine could not be reached");
    const auto atNextStart = [&problems](EngineStorage::Kind kind, const QString &what) {
        // An empty answer counts as success; any other text is taken as the reason and shown.
        const QString failure = EngineStorage::askToClear(kind);
        if (!failure.isEmpty())
            problems << QStringLiteral("%1 could not be marked for removal: %2").arg(what, failure);
    };
    if (cookies) {
        atNextStart(EngineStorage::Kind::SiteData, QStringLiteral("site data"));
        cleared << QStringLiteral("cookies");
    }
    if (kinds.testFlag(CachedPages)) {
        atNextStart(EngineStorage::Kind::Cache, QStringLiteral("cached pages"));
        cleared << QStringLiteral("cached pages");
    }
    if (kinds.testFlag(Windows)) {
        if (closedWindows)
            closedWindows->forget();
        const SessionFolder folder(sessionFolder);
        for (int age : {1, 2}) {
            // A missing file is no problem, and remove() returns false for one, so its existence
            // is asked first.
            if (QFile::exists(folder.previousFile(age)) && !QFile::remove(folder.previousFile(age)))
                problems << QStringLiteral("%1 could not be removed").arg(folder.previousFile(age));
        }
        cleared << QStringLiteral("closed windows");
    }

    Outcome outcome;
    // With nothing chosen both texts stay empty. History and cached pages together give "Cleared:
    // history, cached pages. Cached pages go when Pellisto next starts."
    if (!cleared.isEmpty()) {
        outcome.summary = QStringLiteral("Cleared: %1.").arg(cleared.join(QStringLiteral(", ")));
        if (cookies && kinds.testFlag(CachedPages))
            outcome.summary += QStringLiteral(" What sites stored and cached pages go when Pellisto next starts.");
        else if (cookies)
            outcome.summary += QStringLiteral(" What sites stored goes when Pellisto next starts.");
        else if (kinds.testFlag(CachedPages))
            outcome.summary += QStringLiteral(" Cached pages go when Pellisto next starts.");
    }
    outcome.problem = problems.join(QStringLiteral("; "));
    return outcome;
}

} // namespace ClearBrowsingData
