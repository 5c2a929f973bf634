/*
 * Adds a checkable item to the given menu, which also owns this object, and writes its state to
 * the settings at each toggle.
 */
#include "reopenwindowsitem.h"

#include "platform/programsettings.h"

#include <QAction>
#include <QMenu>

const char *const ReopenWindowsItem::SettingKey = "reopenWindowsAtStart";

ReopenWindowsItem::ReopenWindowsItem(QMenu &menu, ProgramSettings &settings)
    : QObject(&menu), m_settings(settings), m_action(menu.addAction(QStringLiteral("Reopen my windows at start")))
{
    m_action->setObjectName(QStringLiteral("mnuOptionsReopenWindows"));
    m_action->setMenuRole(QAction::NoRole);
    m_action->setCheckable(true);
    // Set before the connection below, so showing the stored value does not write it back.
    m_action->setChecked(settings.boolValue(QString::fromLatin1(SettingKey), false));
    connect(m_action, &QAction::toggled, this, [this](bool checked) {
        // An empty string means the value was written.
        const QString failure = m_settings.setValue(QString::fromLatin1(SettingKey), checked);
        if (!failure.isEmpty())
            emit notKept(failure);
    });
}
