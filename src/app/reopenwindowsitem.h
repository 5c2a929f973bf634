#pragma once

#include <QObject>

class ProgramSettings;
class QAction;
class QMenu;

// Options > "Reopen my windows at start": after a clean exit, the next start brings the
// last windows back instead of the start page. The choice is kept in the program's
// settings at once; a choice that could not be kept is said on the status line.
class ReopenWindowsItem : public QObject
{
    Q_OBJECT
public:
    static const char *const SettingKey;

    // Adds the item at the end of menu (after the items it already has).
    ReopenWindowsItem(QMenu &menu, ProgramSettings &settings);

    QAction *action() const { return m_action; }

signals:
    // The choice could not be written to the settings file.
    void notKept(const QString &reason);

private:
    ProgramSettings &m_settings;
    QAction *m_action;
};
