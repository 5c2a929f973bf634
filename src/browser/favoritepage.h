#pragma once

#include <QString>

// A page of the user's favorites as the address box suggests it: the shortcut's name and
// the address it gives.
struct FavoritePage
{
    QString name;
    QString address;
};
