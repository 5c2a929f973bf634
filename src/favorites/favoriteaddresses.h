#pragma once

#include <QList>
#include <QString>

// The pages of the user's favorites folder, for the address box's suggestions: each
// shortcut's name and address, subfolders included. Reading stops after MaximumFiles
// shortcuts and reads each file with a size cap, so a huge or hostile folder costs a
// bounded time; files that give no address are left out.
namespace FavoriteAddresses {

constexpr int MaximumFiles = 2000;
constexpr int MaximumDepth = 8;

struct Favorite
{
    QString name;    // the file name without ".url"
    QString address;
};

QList<Favorite> read(const QString &folder);

} // namespace FavoriteAddresses
