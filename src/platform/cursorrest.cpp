/*
 * A single-shot timer, restarted by input seen through an application-wide event filter, switches
 * the cursor's flash time to 0 when it runs out; the next such input puts the saved time back.
 */
#include "cursorrest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

CursorRest::CursorRest(int restMs, QObject *parent) : QObject(parent)
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(restMs);
    connect(&m_rest, &QTimer::timeout, this, &CursorRest::rest);
    QCoreApplication::instance()->installEventFilter(this);
    m_rest.start();
}

CursorRest::~CursorRest()
{
    // Otherwise the application would keep a steady cursor after this object is gone.
    wake();
}

bool CursorRest::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        wake();
        m_rest.start();
        break;
    default:
        break;
    }
    // Events are only watched here and still reach their receivers.
    return QObject::eventFilter(watched, event);
}

// Text controls follow the application's flash time at once; 0 shows the cursor steadily.
void CursorRest::rest()
{
    QStyleHints *hints = QGuiApplication::styleHints();
    m_flashTime = hints->cursorFlashTime();
    if (m_flashTime == 0) // the desktop has the cursor not blink at all
        return;
    m_resting = true;
    hints->setCursorFlashTime(0);
}

void CursorRest::wake()
{
    // Without a rest, m_flashTime may hold no saved value to restore.
    if (!m_resting)
        return;
    m_resting = false;
    QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime);
}
