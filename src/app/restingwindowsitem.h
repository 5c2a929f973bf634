#pragma once

#include <QObject>

class ProgramSettings;
class QAction;
class QMenu;
class RestingWindows;

// Options > "Rest Windows Out of Sight": browser windows minimised or hidden by others rest
// after a while (RestingWindows). The choice is kept in the program's settings at once; a
// choice that could not be kept is said by notKept.
class RestingWindowsItem : public QObject
{
    Q_OBJECT
public:
    // Adds the item at the end of menu (after the items it already has).
    RestingWindowsItem(QMenu &menu, ProgramSettings &settings, RestingWindows &windows);

    QAction *action() const { return m_action; }

signals:
    void notKept(const QString &reason);

private:
    ProgramSettings &m_settings;
    RestingWindows &m_windows;
    QAction *m_action;
};
