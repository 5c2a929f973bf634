// Any text as a Windows path and as a drive address: what maps stays below its drive's
// folder, and anything without a drive letter is left alone.
#include "platform/drivemapping.h"
#include "fuzzcheck.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

QString drivesRoot;

bool hasDriveLetter(const QString &path)
{
    return path.size() >= 2 && path.at(0).isLetter() && path.at(0).unicode() < 0x80
           && path.at(1) == QLatin1Char(':')
           && (path.size() == 2 || path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/'));
}

// host is drive's folder or a path below it, with no "." or ".." component.
void checkBelowDrive(const QString &host, QChar drive)
{
    const QString folder = drivesRoot + QLatin1Char('/') + drive.toLower();
    FUZZ_CHECK(host.startsWith(folder));
    const QString rest = host.mid(folder.size());
    FUZZ_CHECK(rest.isEmpty() || rest.startsWith(QLatin1Char('/')));
    for (const QString &component : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        FUZZ_CHECK(component != QLatin1String(".") && component != QLatin1String(".."));
        FUZZ_CHECK(!component.contains(QChar(0)));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A drives folder of its own, with the program's folders, so that existing entries
    // are matched too.
    char folder[] = "/tmp/pellisto-fuzz-drives-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    drivesRoot = QString::fromLocal8Bit(folder);
    std::atexit([] { QDir(drivesRoot).removeRecursively(); });
    qputenv("PELLISTO_DRIVES", folder);
    QDir root(drivesRoot);
    root.mkpath(QStringLiteral("c/Program Files/Zarneth/Pellisto"));
    root.mkpath(QStringLiteral("c/Documents and Settings/user/Favorites"));
    root.mkpath(QStringLiteral("d"));
    QFile file(drivesRoot + QStringLiteral("/c/Program Files/Zarneth/Pellisto/default.rtf"));
    file.open(QIODevice::WriteOnly);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString host = DriveMapping::toHostPath(path);
    if (!hasDriveLetter(path))
        FUZZ_CHECK(host == path);
    else if (!host.isEmpty())
        checkBelowDrive(host, path.at(0));

    const QUrl url = DriveMapping::driveAddressToUrl(path);
    if (!DriveMapping::isDriveAddress(path))
        FUZZ_CHECK(!url.isValid());
    if (url.isValid()) {
        FUZZ_CHECK(url.isLocalFile());
        const QString local = url.toLocalFile();
        FUZZ_CHECK(local.startsWith(drivesRoot + QLatin1Char('/')));
        checkBelowDrive(local, local.at(drivesRoot.size() + 1));
    }
    return 0;
}
