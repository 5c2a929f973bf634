#include "sessionkeeper.h"

#include "frmmain.h"
#include "mdiworkspace.h"

#include "browser/frmbrowser.h"
#include "components/webbrowser.h"
#include "platform/sessionwriter.h"

#include <QChildEvent>
#include <QComboBox>
#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>

SessionKeeper::SessionKeeper(SessionWriter &writer, QObject *parent)
    : QObject(parent), m_writer(writer), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(SaveDelayMs);
    connect(m_timer, &QTimer::timeout, this, &SessionKeeper::saveNow);
}

SessionKeeper::~SessionKeeper() { detach(); }

void SessionKeeper::detach()
{
    if (m_frame) {
        m_frame->removeEventFilter(this);
        m_frame->mdiArea()->viewport()->removeEventFilter(this);
        disconnect(m_frame->mdiArea(), nullptr, this, nullptr);
    }
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (!it->browser)
            continue;
        it.key()->removeEventFilter(this);
        disconnect(it.key(), nullptr, this, nullptr);
        if (it->browser->browser())
            disconnect(it->browser->browser(), nullptr, this, nullptr);
    }
    m_windows.clear();
    m_frame = nullptr;
}

void SessionKeeper::attach(frmMain &frame)
{
    m_frame = &frame;
    m_attached = true;
    frame.installEventFilter(this);
    MdiWorkspace *area = frame.mdiArea();
    // A new child window is a child of the area's viewport.
    area->viewport()->installEventFilter(this);
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (window && m_windows.contains(window) && window != m_lastActive) {
            m_lastActive = window;
            saveSoon();
        }
    });
    const QList<QMdiSubWindow *> open = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *window : open)
        follow(window);
}

void SessionKeeper::follow(QMdiSubWindow *subWindow)
{
    auto *browser = qobject_cast<frmBrowser *>(subWindow->widget());
    // A private window leaves nothing behind: not in the session, nor among closed windows.
    if (!browser || browser->isPrivate() || m_windows.contains(subWindow))
        return;
    Tracked &tracked = m_windows[subWindow];
    tracked.browser = browser;
    subWindow->installEventFilter(this);
    connect(subWindow, &QObject::destroyed, this, [this, subWindow] {
        const std::optional<SessionFile::Window> closed = m_windows.take(subWindow).closing;
        if (closed && !m_closing)
            emit browserWindowClosed(*closed);
        saveSoon();
    });
    if (WebBrowser *component = browser->browser()) {
        auto pageChanged = [this, subWindow] {
            auto found = m_windows.find(subWindow);
            if (found != m_windows.end())
                found->historyStale = true;
            saveSoon();
        };
        connect(component, &WebBrowser::NavigateComplete2, this, pageChanged);
        // The page's title and state have come in since its address did.
        connect(component, &WebBrowser::DownloadComplete, this, [this, subWindow] {
            auto found = m_windows.find(subWindow);
            if (found == m_windows.end())
                return;
            found->historyStale = true;
            refreshHistory(*found);
            saveSoon();
        });
        connect(component, &WebBrowser::zoomChanged, this, &SessionKeeper::saveSoon);
        connect(component, &WebBrowser::PageProcessEnded, this, [this, pageChanged] {
            pageChanged();
            saveNow();
        });
    }
    if (!m_lastActive || m_frame->mdiArea()->currentSubWindow() == subWindow)
        m_lastActive = subWindow;
    saveSoon();
}

bool SessionKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (m_frame && watched == m_frame->mdiArea()->viewport()) {
        // Polished when first shown: ChildAdded comes while the window is still being made.
        if (event->type() == QEvent::ChildPolished) {
            if (auto *window = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(event)->child()))
                follow(window);
        }
        return false;
    }
    if (watched == m_frame) {
        // The frame closes its windows before it ends the program; what it ends with is
        // what was open before that.
        if (event->type() == QEvent::Close && !m_closing) {
            m_closing = capture();
            // A close that was refused leaves the frame open: follow the windows again.
            QTimer::singleShot(0, this, [this] {
                if (m_frame && m_frame->isVisible())
                    m_closing.reset();
            });
        }
        return false;
    }
    auto *subWindow = qobject_cast<QMdiSubWindow *>(watched);
    auto found = m_windows.find(subWindow);
    if (!subWindow || found == m_windows.end())
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        // Kept for the time the window is maximised or minimised: where it goes back to.
        if (!subWindow->isMaximized() && !subWindow->isMinimized() && !subWindow->isHidden()
            && found->normalGeometry != subWindow->geometry()) {
            found->normalGeometry = subWindow->geometry();
            saveSoon();
        }
        break;
    case QEvent::WindowStateChange:
        saveSoon();
        break;
    case QEvent::Close:
        if (found->browser)
            found->closing = windowState(subWindow, *found);
        break;
    default:
        break;
    }
    return false;
}

void SessionKeeper::saveSoon()
{
    if (!m_closing && !m_held && !m_timer->isActive())
        m_timer->start();
}

void SessionKeeper::setHeld(bool held)
{
    m_held = held;
    if (held)
        m_timer->stop();
    else
        saveSoon();
}

void SessionKeeper::refreshHistory(Tracked &tracked)
{
    WebBrowser *component = tracked.browser ? tracked.browser->browser() : nullptr;
    if (!component)
        return;
    // The notice of an ended page is no history to bring back.
    if (component->pageEnded()) {
        tracked.history.clear();
    } else if (tracked.historyStale) {
        tracked.history = component->historyState();
        tracked.historyStale = false;
    }
}

SessionFile::Window SessionKeeper::windowState(QMdiSubWindow *subWindow, Tracked &tracked)
{
    SessionFile::Window state;
    frmBrowser *browser = tracked.browser;
    state.addressText = browser->addressText();
    state.addressList = browser->addressList();
    state.maximized = subWindow->isMaximized();
    state.minimized = subWindow->isMinimized();
    state.normalGeometry = !state.maximized && !state.minimized && !subWindow->isHidden() ? subWindow->geometry()
                                                                                         : tracked.normalGeometry;
    if (WebBrowser *component = browser->browser()) {
        state.zoom = component->zoomFactor();
        state.pageCrashed = component->pageEnded();
        state.address = component->LocationURL();
        refreshHistory(tracked);
        state.history = tracked.history;
    }
    if (state.address.isEmpty())
        state.address = state.addressText;
    return state;
}

SessionFile::Session SessionKeeper::capture()
{
    if (m_closing)
        return *m_closing;
    SessionFile::Session session;
    if (!m_frame)
        return session;
    const QList<QMdiSubWindow *> open = m_frame->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *subWindow : open) {
        auto found = m_windows.find(subWindow);
        if (found == m_windows.end() || !found->browser)
            continue;
        SessionFile::Window state = windowState(subWindow, *found);
        // A window that has shown nothing yet has nothing to bring back.
        if (state.address.isEmpty() && state.history.isEmpty())
            continue;
        if (subWindow == m_lastActive)
            session.active = int(session.windows.size());
        session.windows.append(state);
    }
    return session;
}

void SessionKeeper::saveNow()
{
    m_timer->stop();
    if (m_held)
        return;
    SessionFile::Session session = capture();
    if (m_written && *m_written == session)
        return;
    m_written = session;
    m_writer.post(session);
}

void SessionKeeper::finish(Ending ending)
{
    m_timer->stop();
    // Ended before the frame opened: the last session stays as it was.
    if (!m_attached)
        return;
    SessionFile::Session session = capture();
    session.cleanExit = ending == Ending::Exit;
    m_written = session;
    m_writer.post(session);
    m_writer.waitForDone();
    // What follows is the frame and its windows going away: nothing of it is kept, and the
    // frame's end is not watched from inside its destructor.
    detach();
}
