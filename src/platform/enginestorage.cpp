#include "enginestorage.h"

#include "atomicfile.h"
#include "programfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace EngineStorage {

namespace {
QString markFile() { return ProgramFolders::data() + QStringLiteral("/clear-site-data"); }
} // namespace

QString storageFolder() { return ProgramFolders::data() + QStringLiteral("/engine"); }

QString cacheFolder() { return ProgramFolders::cache() + QStringLiteral("/engine"); }

QString askToClearSiteData()
{
    if (!ProgramFolders::makePrivate(ProgramFolders::data()))
        return QStringLiteral("The folder %1 could not be made").arg(ProgramFolders::data());
    return AtomicFile::write(markFile(), "The web engine's site storage goes at the next start.\n",
                             AtomicFile::Readers::OwnerOnly);
}

bool siteDataClearAsked() { return QFileInfo::exists(markFile()); }

bool clearSiteDataIfAsked()
{
    if (!siteDataClearAsked())
        return false;
    const bool removed = QDir(storageFolder()).removeRecursively();
    // Asked once: a folder that cannot go is not tried at every start.
    QFile::remove(markFile());
    return removed;
}

} // namespace EngineStorage
