#include "datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DataFolder {

QString path()
{
    const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                              + QLatin1Char('/') + QStringLiteral(PELLISTO_DATA_RELATIVE));
    if (QFileInfo::exists(installed + QStringLiteral("/help.htm")))
        return installed;
    return QStringLiteral(PELLISTO_SOURCE_DATA_DIR);
}

} // namespace DataFolder
