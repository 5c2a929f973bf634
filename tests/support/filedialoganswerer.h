#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QFileDialog;

// Answers the modal file dialogs that come up while it lives: picks path and opens it, or
// cancels when path is empty. It watches from a timer because a dialog's own event loop
// holds the test's code until the dialog closes. A dialog that stays open is answered
// again on the next tick.
class FileDialogAnswerer : public QObject
{
public:
    explicit FileDialogAnswerer(const QString &path = QString());

    // How many dialogs it answered, and what the last one offered.
    int answered = 0;
    QStringList nameFilters;
    QString selectedNameFilter;

private:
    QTimer m_timer;
    QString m_path;
    QPointer<QFileDialog> m_dialog;
};
