/*
 * Reads a regular file into memory, holding it to the limit both before and after reading.
 */
#include "wholefile.h"

#include <QFile>
#include <QFileInfo>

namespace WholeFile {

std::optional<QByteArray> read(const QString &path, qint64 limit)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    // The extra byte reveals a file that is longer than size() said.
    QByteArray content = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || content.size() > limit)
        return std::nullopt;
    return content;
}

} // namespace WholeFile
