/*
 * Draws the area's background and lays its windows out in strips. Each resize runs the base class
 * first and then paints a new background for the new viewport size. Both public tiling calls go
 * through tile, which differs between them only in the axis it divides.
 */
#include "mdiworkspace.h"

#include "emptyframehint.h"

#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QSvgRenderer>

namespace {
constexpr double PictureOpacity = 0.15;
}

MdiWorkspace::MdiWorkspace(QWidget *parent)
    : QMdiArea(parent)
{
    setObjectName(QStringLiteral("MDIClient"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    new EmptyFrameHint(this);
}

void MdiWorkspace::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    paintBackground();
}

void MdiWorkspace::paintBackground()
{
    // The picture stays in place at the bottom right instead of repeating, so the
    // brush is drawn afresh for each viewport size.
    const QSize area = viewport()->size();
    // An empty size would give a null pixmap, on which nothing can be painted.
    if (area.isEmpty())
        return;
    QPixmap pixmap(area);
    pixmap.fill(palette().color(QPalette::Dark));
    QSvgRenderer picture(QStringLiteral(":/pellisto/workspace.svg"));
    if (picture.isValid()) {
        // The square's side is half the shorter edge, with a tenth of the side left free at the
        // right and below. A viewport of 1000 by 600 gives side 300, placed at 670, 270 with a
        // margin of 30.
        const int side = qMin(area.width(), area.height()) / 2;
        const QRect place(area.width() - side - side / 10, area.height() - side - side / 10, side, side);
        QPainter painter(&pixmap);
        painter.setOpacity(PictureOpacity);
        picture.render(&painter, place);
    }
    setBackground(QBrush(pixmap));
}

// The orientation names the axis along which the windows follow one another, so rows take
// Qt::Vertical and columns Qt::Horizontal.
void MdiWorkspace::tileHorizontally() { tile(Qt::Vertical); }

void MdiWorkspace::tileVertically() { tile(Qt::Horizontal); }

void MdiWorkspace::tile(Qt::Orientation stacking)
{
    QRect area = viewport()->rect();
    QList<QMdiSubWindow *> windows;
    // Front window first, as the window list orders them.
    const QList<QMdiSubWindow *> stack = subWindowList(QMdiArea::StackingOrder);
    // StackingOrder lists the topmost window last, hence the walk from the end.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        QMdiSubWindow *window = *it;
        if (!window->isVisible())
            continue;
        // With several minimised windows the highest top edge wins. One whose top is at 570 sets
        // the bottom to 569, the last free pixel row, as QRect counts its bottom edge as inside.
        if (window->isMinimized()) {
            // Minimised windows keep their row at the bottom; tile above it.
            area.setBottom(qMin(area.bottom(), window->geometry().top() - 1));
            continue;
        }
        windows.append(window);
    }
    if (windows.isEmpty() || area.isEmpty())
        return;

    for (QMdiSubWindow *window : std::as_const(windows)) {
        // Back to the normal state first, as the geometry set below is meant for a normal window.
        if (window->isMaximized() || window->isShaded())
            window->showNormal();
    }
    const int count = int(windows.size());
    const int total = stacking == Qt::Vertical ? area.height() : area.width();
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        // The remainder goes to the first windows, one pixel each, so that the strips fill the
        // area exactly: 602 pixels for 4 windows give 151, 151, 150 and 150.
        const int extent = total / count + (i < total % count ? 1 : 0);
        const QRect place = stacking == Qt::Vertical
                                ? QRect(area.left(), area.top() + offset, area.width(), extent)
                                : QRect(area.left() + offset, area.top(), extent, area.height());
        windows.at(i)->setGeometry(place);
        offset += extent;
    }
}
