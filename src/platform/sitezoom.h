#pragma once

#include <QString>

class ProgramSettings;

// The page zoom the user chose for each site (host), kept in the program's settings under
// Key, so that a site comes back at its zoom in any window and in later runs. Hosts are
// compared without letter case; a page without a host (a local file) keeps none.
namespace SiteZoom {

inline const QString Key = QStringLiteral("siteZoom");

// The zoom kept for host, or 0 when there is none (or no usable one).
double kept(const ProgramSettings &settings, const QString &host);
// Keeps factor for host; 1.0 (100 %) forgets it. Returns why it could not be written,
// empty when it was (or when there was nothing to keep).
QString keep(ProgramSettings &settings, const QString &host, double factor);

} // namespace SiteZoom
