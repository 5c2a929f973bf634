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
    case Range::LastHour: return now.addSecs(-3600);
    case Range::Today: return now.date().startOfDay();
    case Range::Everything: break;
    }
    return {};
}

Outcome clear(Range range, Kinds kinds, BrowsingHistory *history, ClosedWindows *closedWindows,
              const QString &sessionFolder, const QDateTime &now)
{
    QStringList cleared;
    QStringList problems;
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
    const bool cache = kinds.testFlag(CachedPages);
    // The engine's marks of visited links belong to the whole history.
    const bool visitedLinks = kinds.testFlag(History) && range == Range::Everything;
    if ((cookies || cache || visitedLinks) && !WebBrowserFactory::clearEngineData(cookies, cache, visitedLinks)
        && (cookies || cache))
        problems << QStringLiteral("the web engine could not be reached");
    if (kinds.testFlag(CookiesAndSiteData)) {
        const QString marked = EngineStorage::askToClearSiteData();
        if (!marked.isEmpty())
            problems << QStringLiteral("site data could not be marked for removal: %1").arg(marked);
        cleared << QStringLiteral("cookies");
    }
    if (kinds.testFlag(CachedPages))
        cleared << QStringLiteral("cached pages");
    if (kinds.testFlag(Windows)) {
        if (closedWindows)
            closedWindows->forget();
        const SessionFolder folder(sessionFolder);
        for (int age : {1, 2}) {
            if (QFile::exists(folder.previousFile(age)) && !QFile::remove(folder.previousFile(age)))
                problems << QStringLiteral("%1 could not be removed").arg(folder.previousFile(age));
        }
        cleared << QStringLiteral("closed windows");
    }

    Outcome outcome;
    if (!cleared.isEmpty()) {
        outcome.summary = QStringLiteral("Cleared: %1.").arg(cleared.join(QStringLiteral(", ")));
        if (kinds.testFlag(CookiesAndSiteData))
            outcome.summary += QStringLiteral(" What sites stored goes when Pellisto next starts.");
    }
    outcome.problem = problems.join(QStringLiteral("; "));
    return outcome;
}

} // namespace ClearBrowsingData
