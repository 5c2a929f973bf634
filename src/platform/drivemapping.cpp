#include "drivemapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <cstdio>

namespace {

bool isDriveLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// "C:", "C:\..." or "C:/...".
bool hasDriveLetter(const QString &path)
{
    return path.size() >= 2 && isDriveLetter(path.at(0)) && path.at(1) == QLatin1Char(':')
           && (path.size() == 2 || isSeparator(path.at(2)));
}

// Windows refuses these names whatever their extension ("NUL", "nul.txt").
bool isDeviceName(const QString &component)
{
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9]|CONIN\\$|CONOUT\\$)(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(component).hasMatch();
}

bool hasForbiddenCharacter(const QString &component)
{
    for (QChar c : component) {
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            return true;
    }
    return false;
}

// Windows drops trailing blanks and dots from a name; empty when nothing is left.
QString windowsName(QString component)
{
    while (!component.isEmpty()
           && (component.back() == QLatin1Char(' ') || component.back() == QLatin1Char('.')))
        component.chop(1);
    return component;
}

// The existing entry of dir that matches name case-insensitively: the exact spelling
// when it exists, else the first match in name order; empty when there is none.
QString existingEntry(const QString &dir, const QString &name)
{
    if (QFileInfo::exists(dir + QLatin1Char('/') + name))
        return name;
    const QStringList entries = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// A path from the environment as the file system names it. A value that the file name
// encoding cannot hold in a QString (bytes that are not UTF-8) would name another folder
// (one with U+FFFD in its name): it is refused, once on standard error, and reads as unset.
QString environmentPath(const char *variable)
{
    const QByteArray bytes = qgetenv(variable);
    const QString path = QFile::decodeName(bytes);
    if (QFile::encodeName(path) == bytes)
        return path;
    static QSet<QByteArray> refused;
    if (!refused.contains(variable)) {
        refused.insert(variable);
        std::fprintf(stderr, "pellisto: %s is not a path this program can use (not UTF-8); it is ignored\n",
                     variable);
    }
    return {};
}

} // namespace

namespace DriveMapping {

QString drivesRoot()
{
    const QString drives = environmentPath("PELLISTO_DRIVES");
    if (!drives.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(drives));
    QString dataHome = environmentPath("XDG_DATA_HOME");
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(dataHome + QStringLiteral("/pellisto/drives"));
}

QString toHostPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    if (!hasDriveLetter(path))
        return path;

    // ".." only ever pops a component of this list, so nothing climbs above the drive.
    QStringList components;
    static const QRegularExpression separator(QStringLiteral("[\\\\/]"));
    const QStringList parts = path.mid(2).split(separator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        const QString name = windowsName(part);
        if (name.isEmpty() || hasForbiddenCharacter(name) || isDeviceName(name)
            || name.toUtf8().size() > 255)
            return {};
        components.append(name);
    }

    QString host = drivesRoot() + QLatin1Char('/') + path.at(0).toLower();
    bool exists = QFileInfo(host).isDir();
    for (const QString &name : std::as_const(components)) {
        const QString entry = exists ? existingEntry(host, name) : QString();
        exists = !entry.isEmpty();
        host += QLatin1Char('/') + (exists ? entry : name);
    }
    if (components.isEmpty() || isSeparator(path.back()))
        host += QLatin1Char('/');
    return host;
}

bool isDriveAddress(const QString &address)
{
    static const QRegularExpression form(QStringLiteral("^(file:///?)?[a-z]:([\\\\/]|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return form.match(address).hasMatch();
}

QUrl driveAddressToUrl(const QString &address)
{
    if (!isDriveAddress(address))
        return {};
    QString path = address;
    QString query;
    QString fragment;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        // A file: address is a URL: it may carry a query, a fragment and percent-encoded
        // characters.
        const qsizetype hash = path.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            fragment = path.mid(hash + 1);
            path.truncate(hash);
        }
        const qsizetype question = path.indexOf(QLatin1Char('?'));
        if (question >= 0) {
            query = path.mid(question + 1);
            path.truncate(question);
        }
        path = QUrl::fromPercentEncoding(path.mid(path.indexOf(QLatin1Char(':')) + 1).toUtf8());
        while (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        if (!hasDriveLetter(path))
            return {};
    }
    const QString host = toHostPath(path);
    if (host.isEmpty())
        return {};
    QUrl url = QUrl::fromLocalFile(host);
    if (!query.isEmpty())
        url.setQuery(query);
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

} // namespace DriveMapping
