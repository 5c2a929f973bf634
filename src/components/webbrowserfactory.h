#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;
class WebBrowser;

namespace WebBrowserFactory {

using Creator = std::function<WebBrowser *(QWidget *parent)>;

// Which profile a component browses on: the lasting one that keeps cookies, site storage
// and cache across runs, or the private windows' one that keeps nothing.
enum class Profile { Lasting, Private };

// Makes the component for a browser window: the web engine one, unless a test set a
// creator of its own (its component is then marked private, as asked). Returns nullptr
// when the engine module cannot be loaded.
WebBrowser *create(QWidget *parent, Profile profile = Profile::Lasting);

// Tests put a fake in place of the engine; an empty creator restores the engine.
void setCreator(Creator creator);

// Loads the engine module and readies the engine (profile, an idle page) ahead of the
// first browser window, e.g. while the splash window shows. Safe to call more than once.
bool warmUp();

// Why the lasting profile keeps nothing on disk this run (its folder cannot be used), for
// the user; empty when it does, or when the engine was not loaded.
QString profileProblem();

// Removes from the lasting profile all cookies, the marks of visited links, as asked.
// False when the engine cannot be loaded (or a test creator stands in).
bool clearEngineData(bool cookies, bool visitedLinks);

// The sites that keep cookies in the lasting profile, each with its number of cookies, in
// order of their names; none when the engine was not loaded. The engine reports the cookies
// it has on disk shortly after it starts, and each change as it comes.
QList<QPair<QString, int>> cookieSites();
// Removes every cookie of that site (as cookieSites names it) from the lasting profile.
void removeSiteCookies(const QString &site);

// Ends the engine's profiles so that they write what they hold; called once at the end of
// the program, after every window is gone. Nothing when the engine was never loaded.
void shutDown();

// The web engine's version line ("Qt WebEngine 6.4.2 (Chromium 102...)"), read from the
// engine module without starting the engine; empty when the module cannot be loaded.
// Needs the application object (for the program's folder), not the display; with a
// QGuiApplication, the module is loaded as create() loads it.
QString engineVersion();

} // namespace WebBrowserFactory
