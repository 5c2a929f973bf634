#include "enginezoom.h"

#include "pagezoom.h"
#include "platform/programsettings.h"
#include "platform/sitezoom.h"

#include <QChildEvent>
#include <QUrl>
#include <QShortcut>
#include <QWebEngineView>
#include <QWheelEvent>

namespace {
// One notch of a mouse wheel, in eighths of a degree.
constexpr int Notch = 120;

void addShortcut(QWebEngineView *view, const QList<QKeySequence> &keys, EngineZoom *zoom,
                 void (EngineZoom::*step)())
{
    auto *shortcut = new QShortcut(view);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, zoom, step);
}
} // namespace

EngineZoom::EngineZoom(QWebEngineView *view) : QObject(view), m_view(view), m_factor(PageZoom::Normal)
{
    // Ctrl+= is Ctrl with the plus key unshifted; the keypad's keys match these as well.
    addShortcut(view, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, this,
                &EngineZoom::zoomIn);
    addShortcut(view, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, this, &EngineZoom::zoomOut);
    addShortcut(view, {QKeySequence(Qt::CTRL | Qt::Key_0)}, this, &EngineZoom::reset);

    // The page is drawn by a child widget that the view replaces now and then; the wheel
    // reaches that child first.
    view->installEventFilter(this);
    for (QObject *child : view->children()) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }

    connect(view, &QWebEngineView::loadStarted, this, &EngineZoom::apply);
    connect(view, &QWebEngineView::urlChanged, this, &EngineZoom::siteShown);
    connect(view, &QWebEngineView::loadFinished, this, &EngineZoom::apply);
}

void EngineZoom::zoomIn() { setFactor(PageZoom::larger(m_factor)); }

void EngineZoom::zoomOut() { setFactor(PageZoom::smaller(m_factor)); }

void EngineZoom::reset() { setFactor(PageZoom::Normal); }

void EngineZoom::restore(double factor)
{
    m_factor = qBound(PageZoom::Minimum, factor, PageZoom::Maximum);
    apply();
}

void EngineZoom::siteShown(const QUrl &url)
{
    const QString host = url.host();
    if (host != m_host) {
        m_host = host;
        // Read now: another window, or an earlier run, may have kept it.
        const double kept = SiteZoom::kept(ProgramSettings(), host);
        if (kept > 0)
            m_factor = qBound(PageZoom::Minimum, kept, PageZoom::Maximum);
    }
    apply();
}

void EngineZoom::setFactor(double factor)
{
    m_factor = factor;
    apply();
    // A zoom that cannot be kept still holds in this view; nothing more is lost. A private
    // window keeps nothing of the sites it shows.
    if (m_keepsZoom) {
        ProgramSettings settings;
        SiteZoom::keep(settings, m_host, m_factor);
    }
    // Told even when the factor stays (at either end), so the user learns where it stands.
    emit changed(m_factor);
}

void EngineZoom::apply()
{
    if (m_view->zoomFactor() != m_factor)
        m_view->setZoomFactor(m_factor);
}

bool EngineZoom::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_view) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                child->installEventFilter(this);
        }
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // Ctrl with the wheel zooms; the page does not scroll with it.
        if (wheel->modifiers() & Qt::ControlModifier)
            return wheelTurned(wheel->angleDelta().y());
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool EngineZoom::wheelTurned(int angleDelta)
{
    if ((angleDelta > 0) != (m_wheelAngle > 0))
        m_wheelAngle = 0;
    m_wheelAngle += angleDelta;
    while (m_wheelAngle >= Notch) {
        m_wheelAngle -= Notch;
        zoomIn();
    }
    while (m_wheelAngle <= -Notch) {
        m_wheelAngle += Notch;
        zoomOut();
    }
    return true;
}
