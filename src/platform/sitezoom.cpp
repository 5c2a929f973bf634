/*
 * Stores a map from lower-case host to zoom factor and, beside it, a list of hosts ordered by when
 * their zoom was last chosen. kept() reads the map alone; keep() changes both and takes from the
 * list which host to drop.
 */
#include "sitezoom.h"

#include "programsettings.h"

#include <QVariantMap>

#include <cmath>

namespace SiteZoom {

namespace {
// The engine's own limits of page zoom.
constexpr double Lowest = 0.25;
constexpr double Highest = 5.0;
// A user who visits thousands of sites keeps a bounded file: the oldest go first.
constexpr int MostSites = 500;
const QString OrderKey = QStringLiteral("siteZoomOrder");
} // namespace

double kept(const ProgramSettings &settings, const QString &host)
{
    if (host.isEmpty())
        return 0;
    const QVariantMap sites = settings.value(Key).toMap();
    bool number = false;
    const double factor = sites.value(host.toLower()).toDouble(&number);
    // The stored value may be anything: text, a NaN or 9.0 counts as no zoom kept.
    if (!number || !std::isfinite(factor) || factor < Lowest || factor > Highest)
        return 0;
    return factor;
}

QString keep(ProgramSettings &settings, const QString &host, double factor)
{
    if (host.isEmpty())
        return {};
    const QString key = host.toLower();
    QVariantMap sites = settings.value(Key).toMap();
    QStringList order = settings.value(OrderKey).toStringList();
    // Taken out first, so that a host chosen again moves to the end as the newest.
    order.removeAll(key);
    const bool forget = qFuzzyCompare(factor, 1.0);
    if (forget) {
        if (!sites.contains(key))
            return {};
        sites.remove(key);
    } else {
        sites.insert(key, factor);
        order.append(key);
        // With 500 hosts listed, a new one makes 501 and the first leaves both list and map.
        while (order.size() > MostSites)
            sites.remove(order.takeFirst());
    }
    const QString failed = settings.setValue(Key, sites);
    if (!failed.isEmpty())
        return failed;
    return settings.setValue(OrderKey, order);
}

} // namespace SiteZoom
