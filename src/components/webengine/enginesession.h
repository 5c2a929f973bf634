#pragma once

#include <QString>

class QWebEngineProfile;

// What all components of the program share: one browsing profile (kept in memory, so
// nothing of the user's browsing is written to disk) and its download handling.
namespace EngineSession {

// The language text fields are spell checked in: the user's (QLocale) when its
// dictionary was converted with the program, else one of the same language, else en-US.
QString spellingLanguage();

// The profile every page uses; set up on first call.
QWebEngineProfile *profile();

// Starts the engine ahead of the first page: the profile and an idle blank page, which
// brings up the engine's processes before any window needs them. Safe to call more than
// once; does nothing once a page has loaded.
void warmUp();

// A page of a component has loaded: the engine is up, and the idle page is let go with its
// page process, which no page ever shares.
void pageLoaded();

} // namespace EngineSession
