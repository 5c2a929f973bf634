#include "favoritesfile.h"

#include "components/plaintextcodec.h"
#include "platform/atomicfile.h"
#include "platform/drivemapping.h"
#include "platform/wholefile.h"

#include <QRegularExpression>

namespace FavoritesFile {

std::optional<QString> read(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> content = WholeFile::read(DriveMapping::toHostPath(path), MaxFileSize);
    if (!content)
        return std::nullopt;
    return PlainTextCodec::decode(*content);
}

QString address(const QString &text)
{
    // One line break: CR LF, LF or CR.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\n|\\r"));
    const QStringList lines = text.split(lineBreak);
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            return line;
    }
    return {};
}

QString write(const QString &path, const QString &address)
{
    // A path that maps to no host path is refused by the write as not usable.
    const QString host = DriveMapping::toHostPath(path);
    const QString reason = AtomicFile::write(host, PlainTextCodec::encode(address));
    if (reason.isEmpty())
        return {};
    return QStringLiteral("%1: %2.").arg(host.isEmpty() ? path : host, reason);
}

} // namespace FavoritesFile
