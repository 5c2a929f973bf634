#pragma once

#include <QComboBox>
#include <QString>
#include <QWidget>

// A browser window's address box, found as a user finds it: by its name. A plain widget
// here, so the support library stays below the browser layer; a frmBrowser converts to it.
// nullptr when the window has no such box.
inline QComboBox *addressBox(const QWidget *window)
{
    return window ? window->findChild<QComboBox *>(QStringLiteral("cboAddress")) : nullptr;
}
