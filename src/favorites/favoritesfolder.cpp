#include "favoritesfolder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <vector>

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
    static const QLatin1String suffix(".url");
    QList<Entry> entries;
    // An empty path would list the working folder.
    if (folder.isEmpty())
        return entries;
    // Names only, no size or date: a folder of thousands of shortcuts is listed in a few
    // milliseconds. Links are followed, so a linked folder shows as a submenu; "System"
    // keeps a broken link or a pipe named .url listed, to say why it does not open.
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString fileName = it.fileName();
        if (fileName.startsWith(QLatin1Char('.')))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            entries.append({fileName, it.filePath(), true});
        } else if (fileName.size() > suffix.size() && fileName.endsWith(suffix, Qt::CaseInsensitive)) {
            entries.append({fileName.chopped(suffix.size()), it.filePath(), false});
        }
    }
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
