#include "emptyframehint.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
constexpr int MaximumWidth = 520;
constexpr int Margin = 20;
} // namespace

EmptyFrameHint::EmptyFrameHint(QMdiArea *area) : QLabel(area->viewport()), m_viewport(area->viewport())
{
    setObjectName(QStringLiteral("emptyFrameHint"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setMargin(12);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setText(QStringLiteral("No window is open.\n\n"
                           "To visit a web page, open a browser window: File > New Browser.\n"
                           "A window closed by mistake comes back with Window > Reopen Closed Window "
                           "(Ctrl+Shift+T).\n"
                           "How to use Pellisto: Help > Help Topics In HTML."));
    m_viewport->installEventFilter(this);
    follow();
}

// Windows are children of the viewport; a new one counts once it is polished (fully
// made), a closed one once it is gone. The viewport still has events while the area
// around it is being destroyed, so only the viewport is asked.
bool EmptyFrameHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport) {
        switch (event->type()) {
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
        case QEvent::Resize:
            follow();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

void EmptyFrameHint::follow()
{
    const QList<QMdiSubWindow *> windows =
            m_viewport->findChildren<QMdiSubWindow *>(Qt::FindDirectChildrenOnly);
    setVisible(windows.isEmpty());
    if (windows.isEmpty()) {
        const QRect area = m_viewport->rect();
        const int width = qMax(0, qMin(MaximumWidth, area.width() - 2 * Margin));
        const int height = qMin(heightForWidth(width), qMax(0, area.height() - 2 * Margin));
        setGeometry(QRect(0, 0, width, height).translated(area.center() - QPoint(width / 2, height / 2)));
        raise();
    }
}
