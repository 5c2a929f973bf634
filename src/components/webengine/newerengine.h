#pragma once

class QWebEngineProfile;

// What a newer engine than the 6.4 one the program is compiled against does differently by
// default, set back to the program's behaviour on the profile. The setting does not exist in
// the 6.4 headers: it is reached by its value.
namespace NewerEngine {

// Pages keep their own colours when only the program asked for the desktop's dark scheme
// (EngineSetup::pagesKeepTheirColours, which asks the running Qt).
void keepProgramBehaviour(QWebEngineProfile *profile);

} // namespace NewerEngine
