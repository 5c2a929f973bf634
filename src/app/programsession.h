#pragma once

#include "platform/programsettings.h"
#include "platform/sessionfolder.h"
#include "platform/sessionwriter.h"
#include "sessionkeeper.h"

class frmMain;

// The program's session across runs: reads what the last run left at start, opens the
// frame's first windows (the saved ones after an unclean end or when the user chose
// so, else the start page), keeps the session as the windows change and marks a clean
// exit. A bad session file costs a line on the status line and on stderr, never a start.
class ProgramSession
{
public:
    explicit ProgramSession(const QString &stateFolder = SessionFolder::defaultPath(),
                            const QString &settingsFile = ProgramSettings::defaultFilePath());

    // In place of the frame's start-page window.
    void openFirstWindows(frmMain &frame);
    // The program ends (File > Exit, the frame closed, or SIGTERM).
    void finish(SessionKeeper::Ending ending = SessionKeeper::Ending::Exit);

    SessionKeeper &keeper() { return m_keeper; }

private:
    ProgramSettings m_settings;
    SessionFolder::Reading m_reading;
    SessionWriter m_writer;
    SessionKeeper m_keeper;
};
