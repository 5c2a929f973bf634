/*
 * Carries the windows of one run over to the next. Construction reads what the last run left;
 * openFirstWindows then ties the keeper to the frame, adds the menu item for reopening and opens
 * either the saved windows or a new one. At the end, finish hands the kind of ending to the
 * keeper.
 */
#include "programsession.h"

#include "closedwindows.h"
#include "frmmain.h"
#include "reopenwindowsitem.h"
#include "sessionrestorer.h"

#include <QMenu>
#include <QStatusBar>

#include <cstdio>

namespace {
// Long enough to be read after the windows have opened.
constexpr int NoticeMs = 15000;
} // namespace

// Members are initialised in the order the header declares them: the old session is read before a
// writer for the same folder exists, and the writer exists before the keeper that takes it.
ProgramSession::ProgramSession(const QString &stateFolder, const QString &settingsFile)
    : m_settings(settingsFile), m_reading(SessionFolder(stateFolder).read()), m_writer(SessionFolder(stateFolder)),
      m_keeper(m_writer)
{
    if (!m_reading.problem.isEmpty())
        std::fprintf(stderr, "pellisto: the last session could not be restored from %s: %s\n",
                     qPrintable(SessionFolder(stateFolder).currentFile()), qPrintable(m_reading.problem));
}

void ProgramSession::openFirstWindows(frmMain &frame)
{
    m_keeper.attach(frame);
    new ClosedWindows(frame, m_keeper);
    // Without a menu of this name only the item is left out; the setting itself is still read
    // below.
    if (auto *options = frame.findChild<QMenu *>(QStringLiteral("mnuOptions"))) {
        auto *item = new ReopenWindowsItem(*options, m_settings);
        QObject::connect(item, &ReopenWindowsItem::notKept, &frame, [&frame](const QString &reason) {
            frame.StatusBar1()->showMessage(QStringLiteral("The choice could not be kept: %1").arg(reason), NoticeMs);
        });
    }
    const bool reopen = m_settings.boolValue(QString::fromLatin1(ReopenWindowsItem::SettingKey), false);
    int restored = 0;
    if (m_reading.session && SessionFile::reopensAtStart(*m_reading.session, reopen)) {
        // Until every window is back, the file keeps them all: a kill meanwhile loses none.
        m_keeper.setHeld(true);
        SessionKeeper *keeper = &m_keeper;
        restored = SessionRestorer::open(frame, *m_reading.session, [keeper] { keeper->setHeld(false); });
    }
    // Zero covers both a start with nothing to reopen and a restore that opened no window.
    if (restored == 0)
        frame.newBrowserWindow();
    // A problem is reported here even when no window came back.
    if (restored > 0 || !m_reading.problem.isEmpty())
        frame.StatusBar1()->showMessage(SessionRestorer::notice(restored, m_reading.problem, m_reading.fromPrevious),
                                        NoticeMs);
    // Read once: a frame made again later starts afresh.
    m_reading = {};
}

void ProgramSession::finish(SessionKeeper::Ending ending) { m_keeper.finish(ending); }
