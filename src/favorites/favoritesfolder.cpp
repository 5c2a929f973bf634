#include "favoritesfolder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace {

struct Sortable
{
    QCollatorSortKey key;
    FavoritesFolder::Entry entry;
};

} // namespace

namespace FavoritesFolder {

QList<Entry> list(const QString &folder)
{
    static const QByteArray suffix(".url");
    QList<Entry> entries;
    // An empty path would list the working folder.
    if (folder.isEmpty())
        return entries;
    // Read with the system's own calls rather than QDir: a name that is not UTF-8 cannot
    // be spelled again in a QString, and QDir would silently leave that file out; here it
    // is listed, and says why it does not open when chosen. Names only, no size or date:
    // a folder of thousands of shortcuts is listed in a few milliseconds.
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = opendir(path.constData());
    if (!dir)
        return entries;
    while (const dirent *item = readdir(dir)) {
        const QByteArray name(item->d_name);
        if (name.startsWith('.'))
            continue;
        bool isFolder = item->d_type == DT_DIR;
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            // Links are followed, so a linked folder shows as a submenu; a broken link
            // is listed as a file.
            struct stat status;
            isFolder = fstatat(dirfd(dir), item->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        }
        const QString text = QFile::decodeName(name);
        const QString entryPath = folder + QLatin1Char('/') + text;
        if (isFolder) {
            entries.append({text, entryPath, true});
        } else if (name.size() > suffix.size() && name.right(suffix.size()).toLower() == suffix) {
            entries.append({text.chopped(suffix.size()), entryPath, false});
        }
    }
    closedir(dir);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // One key per name: far cheaper than comparing the names at every step of the sort.
    std::vector<Sortable> sortable;
    sortable.reserve(size_t(entries.size()));
    for (Entry &entry : entries)
        sortable.push_back({collator.sortKey(entry.name), std::move(entry)});
    std::stable_sort(sortable.begin(), sortable.end(), [](const Sortable &a, const Sortable &b) {
        if (a.entry.isFolder != b.entry.isFolder)
            return a.entry.isFolder;
        const int order = a.key.compare(b.key);
        // Names the collator holds equal ("a" and "A") still keep one order.
        return order != 0 ? order < 0 : a.entry.name < b.entry.name;
    });
    QList<Entry> sorted;
    sorted.reserve(qsizetype(sortable.size()));
    for (Sortable &item : sortable)
        sorted.append(std::move(item.entry));
    return sorted;
}

} // namespace FavoritesFolder
