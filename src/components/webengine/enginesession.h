#pragma once

class QWebEngineProfile;

// What all components of the program share: one browsing profile (kept in memory, so
// nothing of the user's browsing is written to disk) and its download handling.
namespace EngineSession {

// The profile every page uses; set up on first call.
QWebEngineProfile *profile();

// Starts the engine ahead of the first page: the profile and an idle blank page that
// lives until the application ends and keeps a page process ready for the first real
// page. Safe to call more than once.
void warmUp();

} // namespace EngineSession
