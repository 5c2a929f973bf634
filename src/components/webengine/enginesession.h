#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QNetworkCookie;

class QWebEngineProfile;

class QWebEnginePage;

// What all components of the program share: one lasting browsing profile, whose cookies,
// site storage and page cache are kept on disk in the program's own folders so that a
// person stays signed in across runs; the private windows' profile, kept in memory only;
// and their download handling.
namespace EngineSession {

// The language text fields are spell checked in: the user's (QLocale) when its
// dictionary was converted with the program, else one of the same language, else en-US.
QString spellingLanguage();

// The lasting profile every page of an ordinary window uses; set up on first call. When
// its folder cannot be used it is kept in memory instead, and profileProblem says why.
QWebEngineProfile *profile();
// Why the lasting profile keeps nothing on disk, for the user; empty when it does.
QString profileProblem();

// The profile of private windows: nothing of it reaches the disk. Made on first call; it
// goes with the last page made on it (privatePageMade), and the next call makes a new one.
QWebEngineProfile *privateProfile();
void privatePageMade(QWebEnginePage *page);

// The sites that keep cookies in the lasting profile (a cookie's domain, without its
// leading dot), each with its number of cookies, in order; and the removal of one site's.
QString cookieSite(const QNetworkCookie &cookie);
QList<QPair<QString, int>> cookieSites();
void removeSiteCookies(const QString &site);

// Removes from the lasting profile what the user chose to clear: all cookies, the marks of
// visited links.
void clear(bool cookies, bool visitedLinks);

// Ends the profiles before the engine does (at the program's end), so that they write what
// they still hold. Pages of windows must be gone by then.
void shutDown();

// Starts the engine ahead of the first page: the profile and an idle blank page, which
// brings up the engine's processes before any window needs them. Safe to call more than
// once; does nothing once a page has loaded.
void warmUp();

// A page of a component has loaded: the engine is up, and the idle page is let go with its
// page process, which no page ever shares.
void pageLoaded();

} // namespace EngineSession
