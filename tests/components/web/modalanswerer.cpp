/*
 * Looks every 20 milliseconds for an active modal window, notes its title and hands it to the
 * callback with its index.
 */
#include "modalanswerer.h"

#include <QApplication>
#include <QWidget>

ModalAnswerer::ModalAnswerer(Answer answer) : m_answer(std::move(answer))
{
    connect(&m_timer, &QTimer::timeout, this, [this] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        titles << dialog->windowTitle();
        m_answer(dialog, int(titles.size()) - 1);
    });
    m_timer.start(20);
}
