#pragma once

#include <QString>

// Where the web engine keeps what sites store for the user across runs: cookies, local
// storage, databases ($XDG_DATA_HOME/pellisto/engine) and its page cache
// ($XDG_CACHE_HOME/pellisto/engine). The engine cannot remove a site's storage while it
// runs: that is asked for now and done at the next start, before the engine opens it.
namespace EngineStorage {

QString storageFolder();
QString cacheFolder();

// Marks the site storage for removal at the next start. Returns why that failed, empty
// when it is marked.
QString askToClearSiteData();
bool siteDataClearAsked();
// At start, before the engine opens its storage: removes it when asked to. Returns
// whether it was removed.
bool clearSiteDataIfAsked();

} // namespace EngineStorage
