#pragma once

#include <QString>

// Where the web engine keeps what sites store for the user across runs: cookies, local
// storage, databases ($XDG_DATA_HOME/pellisto/engine) and its page cache
// ($XDG_CACHE_HOME/pellisto/engine). The engine cannot remove a site's storage while it
// runs, and emptying its cache while it runs makes it start its network anew, which can
// leave a page that loads meanwhile waiting for ever: both are asked for now and done at
// the next start, before the engine opens them.
namespace EngineStorage {

enum class Kind { SiteData, Cache };

QString storageFolder();
QString cacheFolder();

// Marks what kind holds for removal at the next start. Returns why that failed, empty
// when it is marked.
QString askToClear(Kind kind);
bool clearAsked(Kind kind);
// At start, before the engine opens its folders: removes what was asked for, once.
void clearWhatWasAsked();

} // namespace EngineStorage
