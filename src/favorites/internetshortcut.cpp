/*
 * Turns an address into the bytes of a shortcut file and back. Writing builds the bytes first and
 * hands them to AtomicFile; reading decodes the text and walks its lines, remembering only whether
 * the current section is the wanted one.
 */
#include "internetshortcut.h"

#include "components/plaintextcodec.h"
#include "platform/atomicfile.h"
#include "platform/drivemapping.h"
#include "platform/programpaths.h"

#include <QStringList>

namespace {
const QString Section = QStringLiteral("InternetShortcut");
const QString Key = QStringLiteral("URL");
} // namespace

QByteArray InternetShortcut::fileContent(const QString &address)
{
    return "[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n";
}

QString InternetShortcut::address(const QByteArray &fileBytes)
{
    // The codec turns every line end into CR LF.
    const QStringList lines = PlainTextCodec::decode(fileBytes).split(QStringLiteral("\r\n"));
    bool inSection = false;
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // "[InternetShortcut]" closes at 17, so the 16 characters from 1 are compared. A
            // header without "]" matches nothing and ends the section before it.
            inSection = close > 0
                        && line.mid(1, close - 1).trimmed().compare(Section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || line.left(equals).trimmed().compare(Key, Qt::CaseInsensitive) != 0)
            continue;
        return line.mid(equals + 1).trimmed();
    }
    return {};
}

QString InternetShortcut::write(const QString &path, const QString &address)
{
    const QString reason = AtomicFile::write(path, fileContent(address));
    return reason.isEmpty() ? QString() : QStringLiteral("%1: %2.").arg(path, reason);
}

QString InternetShortcut::writeCopy(const QByteArray &fileBytes)
{
    // The bytes go out unparsed.
    return AtomicFile::write(DriveMapping::toHostPath(ProgramPaths::ShortcutCopy), fileBytes);
}
