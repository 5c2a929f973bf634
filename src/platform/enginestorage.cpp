/*
 * Carries a wish to clear a folder over to a later run by way of a mark file. askToClear() writes
 * the mark, clearAsked() looks for it, and clearWhatWasAsked() removes the folder and then the
 * mark. The marks lie beside the engine's folder rather than in it, so removing the site data does
 * not take them along.
 */
#include "enginestorage.h"

#include "atomicfile.h"
#include "programfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace EngineStorage {

namespace {
QString markFile(Kind kind)
{
    return ProgramFolders::data()
           + (kind == Kind::SiteData ? QStringLiteral("/clear-site-data") : QStringLiteral("/clear-cache"));
}

QString folderOf(Kind kind) { return kind == Kind::SiteData ? storageFolder() : cacheFolder(); }
} // namespace

QString storageFolder() { return ProgramFolders::data() + QStringLiteral("/engine"); }

QString cacheFolder() { return ProgramFolders::cache() + QStringLiteral("/engine"); }

QString askToClear(Kind kind)
{
    if (!ProgramFolders::makePrivate(ProgramFolders::data()))
        return QStringLiteral("The folder %1 could not be made").arg(ProgramFolders::data());
    return AtomicFile::write(markFile(kind), "Removed at the next start of Pellisto.\n",
                             AtomicFile::Readers::OwnerOnly);
}

bool clearAsked(Kind kind) { return QFileInfo::exists(markFile(kind)); }

void clearWhatWasAsked()
{
    for (Kind kind : {Kind::SiteData, Kind::Cache}) {
        if (!clearAsked(kind))
            continue;
        // The folder goes before its mark: a start killed halfway finds the mark again and
        // finishes the removal.
        QDir(folderOf(kind)).removeRecursively();
        // Asked once: a folder that cannot go is not tried at every start.
        QFile::remove(markFile(kind));
    }
}

} // namespace EngineStorage
