/*
 * Joins the compiled-in relative path to the executable's folder, folding ".." without touching
 * the disk.
 */
#include "datafolder.h"

#include <QCoreApplication>
#include <QDir>

namespace DataFolder {

QString path()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QStringLiteral(PELLISTO_DATA_RELATIVE));
}

} // namespace DataFolder
