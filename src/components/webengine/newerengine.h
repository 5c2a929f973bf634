#pragma once

class QWebEngineProfile;

// What a newer engine than the 6.4 one the program is compiled against does differently by
// default, set back to the program's behaviour on the profile, by what the running Qt is
// (RunningQt). Neither the setting nor the call exists in the 6.4 headers, so they are
// reached by their stable values and exported names.
namespace NewerEngine {

// Every permission request of a site asks the user again (the program keeps no answer, and
// a "Yes" to one request is no "Yes" for the rest of the run); pages keep their own colours
// when only the program asked for the desktop's dark scheme (EngineSetup::
// pagesKeepTheirColours). Says on standard error what it could not set.
void keepProgramBehaviour(QWebEngineProfile *profile);

} // namespace NewerEngine
