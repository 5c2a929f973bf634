/*
 * Toggling the menu item switches resting in RestingWindows first and stores the choice after, so
 * a failed write still leaves it in force for this run.
 */
#include "restingwindowsitem.h"

#include "restingwindows.h"

#include "platform/programsettings.h"
#include "platform/restdelays.h"

#include <QAction>
#include <QMenu>

RestingWindowsItem::RestingWindowsItem(QMenu &menu, ProgramSettings &settings, RestingWindows &windows)
    : QObject(&menu), m_settings(settings), m_windows(windows),
      m_action(menu.addAction(QStringLiteral("Rest Windows Out of Sight")))
{
    m_action->setObjectName(QStringLiteral("mnuOptionsRestWindows"));
    m_action->setMenuRole(QAction::NoRole);
    m_action->setCheckable(true);
    // Set before toggled is connected, so showing the starting state writes no setting.
    m_action->setChecked(windows.delays().enabled);
    connect(m_action, &QAction::toggled, this, [this](bool checked) {
        // Changing a copy keeps the two delay times.
        RestDelays delays = m_windows.delays();
        delays.enabled = checked;
        m_windows.setDelays(delays);
        const QString failure = m_settings.setValue(RestDelays::EnabledKey, checked);
        if (!failure.isEmpty())
            emit notKept(failure);
    });
}
