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
    if (!window || !window->browser())
        return;
    WebBrowser *component = window->browser();
    if (opened.state.pageCrashed) {
        // A page that ended its renderer may do it again: it waits for Refresh.
        component->holdAddress(opened.state.address);
        window->setWindowTitle(opened.state.address);
        return;
    }
    // The caption follows the load as after any navigation.
    window->startBusyTimer();
    if (!component->restoreHistory(opened.state.history) && !component->Navigate(opened.state.address))
        window->stopBusyTimer();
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
    window->restoreAddressBox(state.addressList, state.pageCrashed ? state.address : state.addressText);
    if (window->browser())
        window->browser()->restoreZoom(state.zoom);
    if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        place(subWindow, state);
    return window;
}

struct Placed
{
    QPointer<QMdiSubWindow> subWindow;
    SessionFile::Window state;
};

// The frame lists its windows in the order they were added, and the active one was made
// first: from the first window out of place, each window is added again in the order
// wanted, and placed where it was.
void putInOrder(frmMain &frame, const QList<Placed> &wanted)
{
    MdiWorkspace *area = frame.mdiArea();
    const QList<QMdiSubWindow *> current = area->subWindowList(QMdiArea::CreationOrder);
    int inPlace = 0;
    while (inPlace < wanted.size() && inPlace < current.size() && wanted.at(inPlace).subWindow == current.at(inPlace))
        ++inPlace;
    for (int i = inPlace; i < wanted.size(); ++i) {
        const Placed &placed = wanted.at(i);
        if (!placed.subWindow)
            continue;
        area->removeSubWindow(placed.subWindow);
        area->addSubWindow(placed.subWindow);
        place(placed.subWindow, placed.state);
        // The area places a window added again where it finds room, once it is shown.
        QTimer::singleShot(0, placed.subWindow, [placed] {
            if (placed.subWindow)
                place(placed.subWindow, placed.state);
        });
    }
}
} // namespace

int open(frmMain &frame, const SessionFile::Session &session, std::function<void()> done)
{
    const int count = int(session.windows.size());
    if (count == 0) {
        done();
        return 0;
    }
    const int activeIndex = session.active >= 0 && session.active < count ? session.active : count - 1;
    // Every web view made costs the engine's first page time, as many views at once
    // hold it back for seconds: the active window is made and loaded alone, the others
    // once its page has loaded (or has taken too long).
    const QPointer<frmBrowser> active = openWindow(frame, session.windows.at(activeIndex));
    if (!active) {
        done();
        return 0;
    }
    load({active, session.windows.at(activeIndex)});
    if (count == 1) {
        done();
        return 1;
    }

    const QPointer<frmMain> frameAlive(&frame);
    auto *wait = new QTimer(&frame);
    wait->setSingleShot(true);
    auto opened = std::make_shared<bool>(false);
    auto openOthers = [frameAlive, wait, active, session, activeIndex, opened, done] {
        // Whichever comes first, the page or the time.
        if (std::exchange(*opened, true))
            return;
        wait->deleteLater();
        if (!frameAlive)
            return;
        // Windows opened meanwhile (addresses handed over by another program) come after
        // the session's, and the last of them stays the active one.
        QList<Placed> wanted;
        QList<Placed> meanwhile;
        for (QMdiSubWindow *subWindow : frameAlive->mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
            if (active && subWindow == active->parentWidget())
                continue;
            SessionFile::Window state;
            state.maximized = subWindow->isMaximized();
            state.minimized = subWindow->isMinimized();
            if (!state.maximized && !state.minimized)
                state.normalGeometry = subWindow->geometry();
            meanwhile.append({subWindow, state});
        }
        QList<Opened> others;
        for (int i = 0; i < session.windows.size(); ++i) {
            const SessionFile::Window &state = session.windows.at(i);
            frmBrowser *window = i == activeIndex ? active.data() : openWindow(*frameAlive, state);
            if (!window)
                continue;
            wanted.append({qobject_cast<QMdiSubWindow *>(window->parentWidget()), state});
            if (i != activeIndex)
                others.append({window, state});
        }
        wanted += meanwhile;
        putInOrder(*frameAlive, wanted);
        QPointer<QMdiSubWindow> toActivate =
                !meanwhile.isEmpty() ? meanwhile.last().subWindow
                                     : QPointer<QMdiSubWindow>(active ? qobject_cast<QMdiSubWindow *>(active->parentWidget()) : nullptr);
        // After the windows added again are placed (showing a window activates it).
        QTimer::singleShot(0, frameAlive, [frameAlive, toActivate] {
            if (frameAlive && toActivate)
                activate(*frameAlive, toActivate);
        });
        for (const Opened &window : std::as_const(others))
            load(window);
        done();
    };
    QObject::connect(wait, &QTimer::timeout, wait, openOthers);
    if (active->browser() && !session.windows.at(activeIndex).pageCrashed) {
        QObject::connect(active->browser(), &WebBrowser::DownloadComplete, wait, openOthers);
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
