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
    static const QRegularExpression line(QStringLiteral("[^\\r\\n]*"));
    qsizetype from = 0;
    while (from <= text.size()) {
        const QRegularExpressionMatch match = line.match(text, from);
        const qsizetype length = match.capturedLength();
        if (!match.captured().trimmed().isEmpty())
            return match.captured();
        from += length;
        if (from >= text.size())
            break;
        // One line break: CR LF, LF or CR.
        from += text.mid(from, 2) == QLatin1String("\r\n") ? 2 : 1;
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
