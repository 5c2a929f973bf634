#include "sessionrestorer.h"

#include "frmmain.h"
#include "mdiworkspace.h"

#include "browser/frmbrowser.h"
#include "components/webbrowser.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace SessionRestorer {

namespace {
struct Opened
{
    QPointer<frmBrowser> window;
    SessionFile::Window state;
};

void load(const Opened &opened)
{
    frmBrowser *window = opened.window;
    if (!window || !window->brwWebBrowser)
        return;
    WebBrowser *component = window->brwWebBrowser;
    if (opened.state.pageCrashed) {
        // A page that ended its renderer may do it again: it waits for Refresh.
        component->holdAddress(opened.state.address);
        window->setWindowTitle(opened.state.address);
        return;
    }
    // The caption follows the load as after any navigation.
    window->timTimer->start();
    if (!component->restoreHistory(opened.state.history) && !component->Navigate(opened.state.address))
        window->timTimer->stop();
}

void place(QMdiSubWindow *subWindow, const SessionFile::Window &state)
{
    if (state.normalGeometry.isValid()) {
        subWindow->showNormal();
        subWindow->setGeometry(state.normalGeometry);
    }
    if (state.maximized)
        subWindow->showMaximized();
    else if (state.minimized)
        subWindow->showMinimized();
    else if (!state.normalGeometry.isValid())
        subWindow->showNormal();
}
// Each window keeps the state it had, whatever state the active one has.
void activate(frmMain &frame, QMdiSubWindow *subWindow)
{
    MdiWorkspace *area = frame.mdiArea();
    const bool maximizeOnActivation = !area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    area->setActiveSubWindow(subWindow);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !maximizeOnActivation);
}

frmBrowser *openWindow(frmMain &frame, const SessionFile::Window &state)
{
    frmBrowser *window = frame.newPageWindow();
    if (!window)
        return nullptr;
    window->cboAddress->addItems(state.addressList);
    window->cboAddress->setEditText(state.pageCrashed ? state.address : state.addressText);
    if (window->brwWebBrowser)
        window->brwWebBrowser->restoreZoom(state.zoom);
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        place(subWindow, state);
    return window;
}

// The frame lists its windows in the order they were added: the active one, made first,
// goes back to its place by adding it and those after it again (the windows of order
// stand in the session's order).
void putInOrder(frmMain &frame, const QList<QMdiSubWindow *> &order, const SessionFile::Session &session,
                int activeIndex)
{
    MdiWorkspace *area = frame.mdiArea();
    if (activeIndex == 0)
        return;
    // Only windows of this session: one opened meanwhile keeps its place after them.
    for (int i = activeIndex; i < order.size() && i < session.windows.size(); ++i) {
        QMdiSubWindow *subWindow = order.at(i);
        if (!subWindow)
            continue;
        area->removeSubWindow(subWindow);
        area->addSubWindow(subWindow);
        place(subWindow, session.windows.at(i));
        // The area places a window added again where it finds room, once it is shown.
        const QPointer<QMdiSubWindow> added(subWindow);
        const SessionFile::Window state = session.windows.at(i);
        QTimer::singleShot(0, subWindow, [added, state] {
            if (added)
                place(added, state);
        });
    }
}
} // namespace

int open(frmMain &frame, const SessionFile::Session &session)
{
    const int count = int(session.windows.size());
    if (count == 0)
        return 0;
    const int activeIndex = session.active >= 0 && session.active < count ? session.active : count - 1;
    // Every web view made costs the engine's first page time, as many views at once
    // hold it back for seconds: the active window is made and loaded alone, the others
    // once its page has loaded (or has taken too long).
    const QPointer<frmBrowser> active = openWindow(frame, session.windows.at(activeIndex));
    if (!active)
        return 0;
    load({active, session.windows.at(activeIndex)});
    if (count == 1)
        return 1;

    const QPointer<frmMain> frameAlive(&frame);
    auto *wait = new QTimer(&frame);
    wait->setSingleShot(true);
    auto opened = std::make_shared<bool>(false);
    auto openOthers = [frameAlive, wait, active, session, activeIndex, opened] {
        // Whichever comes first, the page or the time.
        if (std::exchange(*opened, true))
            return;
        wait->deleteLater();
        if (!frameAlive)
            return;
        QList<QMdiSubWindow *> order;
        QList<Opened> others;
        for (int i = 0; i < session.windows.size(); ++i) {
            if (i == activeIndex) {
                if (active)
                    order.append(qobject_cast<QMdiSubWindow *>(active->parentWidget()));
                continue;
            }
            if (frmBrowser *window = openWindow(*frameAlive, session.windows.at(i))) {
                order.append(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
                others.append({window, session.windows.at(i)});
            }
        }
        putInOrder(*frameAlive, order, session, activeIndex);
        // After the windows added again are placed (showing a window activates it).
        QTimer::singleShot(0, frameAlive, [frameAlive, active] {
            if (!frameAlive || !active)
                return;
            if (auto *subWindow = qobject_cast<QMdiSubWindow *>(active->parentWidget()))
                activate(*frameAlive, subWindow);
        });
        for (const Opened &window : std::as_const(others))
            load(window);
    };
    QObject::connect(wait, &QTimer::timeout, wait, openOthers);
    if (active->brwWebBrowser && !session.windows.at(activeIndex).pageCrashed) {
        QObject::connect(active->brwWebBrowser, &WebBrowser::DownloadComplete, wait, openOthers);
        wait->start(OthersWaitMs);
    } else {
        wait->start(0);
    }
    return count;
}

QString notice(int restored, const QString &problem, bool fromPrevious)
{
    const QString count = restored == 1 ? QStringLiteral("1 window") : QStringLiteral("%1 windows").arg(restored);
    if (problem.isEmpty())
        return QStringLiteral("%1 came back from the last session.").arg(count);
    if (restored > 0 && fromPrevious)
        return QStringLiteral("The last session could not be restored (%1); %2 came back from the one before.")
            .arg(problem, count);
    return QStringLiteral("The last session could not be restored: %1.").arg(problem);
}

} // namespace SessionRestorer
