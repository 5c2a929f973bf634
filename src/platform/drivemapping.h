#pragma once

#include <QString>
#include <QUrl>

// The program's fixed paths are Windows paths ("C:\Program Files\..."). They live in a
// folder per drive below a drives root: $PELLISTO_DRIVES when set, else
// $XDG_DATA_HOME/pellisto/drives, so "C:\" is "<root>/c/".
namespace DriveMapping {

// The drives root as it is now (read from the environment on every call).
QString drivesRoot();

// Maps a path with a drive letter, either separator, onto the host. Each component is
// matched case-insensitively against what exists; components that do not exist keep
// their spelling. ".." never climbs above the drive's root. A path without a drive
// letter is a host path and comes back unchanged. Returns an empty string for a path
// that cannot be mapped (a bad component such as "NUL" or an overlong name, an empty path).
QString toHostPath(const QString &path);

// True for "C:\...", "C:/...", "file://C:\..." and "file:///C:/..." forms.
bool isDriveAddress(const QString &address);

// The file: URL of the mapped path for the drive address forms above; an invalid
// QUrl for anything else (or a drive path that cannot be mapped).
QUrl driveAddressToUrl(const QString &address);

} // namespace DriveMapping
