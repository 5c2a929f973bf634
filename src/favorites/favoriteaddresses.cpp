/*
 * Walks the favorites folder depth first in listing order, sharing one result list and one file
 * count across all levels of the recursion.
 */
#include "favoriteaddresses.h"

#include "favoritesfolder.h"
#include "internetshortcut.h"

#include "platform/wholefile.h"

namespace FavoriteAddresses {

namespace {
// A shortcut file is a few hundred bytes.
constexpr qint64 MaximumFileSize = 64 * 1024;

void readInto(const QString &folder, int depth, QList<Favorite> &favorites, int &files)
{
    for (const FavoritesFolder::Entry &entry : FavoritesFolder::list(folder)) {
        if (files >= MaximumFiles)
            return;
        if (entry.isFolder) {
            // The given folder is depth 0, so entries down to depth 8 are read. This also ends the
            // walk when a linked folder leads back to its parent.
            if (depth < MaximumDepth)
                readInto(entry.path, depth + 1, favorites, files);
            continue;
        }
        // Counted before reading, so files that yield no address use up the limit too.
        ++files;
        const std::optional<QByteArray> bytes = WholeFile::read(entry.path, MaximumFileSize);
        if (!bytes)
            continue;
        const QString address = InternetShortcut::address(*bytes);
        if (!address.isEmpty())
            favorites.append({entry.name, address});
    }
}
} // namespace

QList<Favorite> read(const QString &folder)
{
    QList<Favorite> favorites;
    int files = 0;
    if (!folder.isEmpty())
        readInto(folder, 0, favorites, files);
    return favorites;
}

} // namespace FavoriteAddresses
