#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

// Answers the modal dialogs that come up while it lives, each with the number of dialogs
// before it. It runs from a timer because a dialog's own event loop holds the test's code
// until the dialog closes.
class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget *dialog, int previous)>;
    explicit ModalAnswerer(Answer answer);

    QStringList titles;   // window titles of the dialogs answered, in order

private:
    QTimer m_timer;
    Answer m_answer;
};
