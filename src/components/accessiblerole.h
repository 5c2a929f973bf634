#pragma once

#include <QAccessible>

class QWidget;

// How a screen reader is to present a widget whose Qt class says something else: a plain
// top-level widget that is a dialog, a frame that only groups controls, a widget that is a
// tool bar, a label that is a status line (read by its text), a window that is busy while
// its page loads. Set before anything asks for the widget's accessible interface (at
// construction): an interface once made is kept.
namespace AccessibleRole {

void set(QWidget *widget, QAccessible::Role role);

// Whether the widget (given a role with set) tells assistive technology it is busy; a
// change is announced as a state change.
void setBusy(QWidget *widget, bool busy);

} // namespace AccessibleRole
