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
} // namespace

int open(frmMain &frame, const SessionFile::Session &session)
{
    MdiWorkspace *area = frame.mdiArea();
    // Each window keeps the state it had, whatever state the active one has.
    const bool maximizeOnActivation = !area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);

    QList<Opened> opened;
    QMdiSubWindow *activeSubWindow = nullptr;
    for (int i = 0; i < session.windows.size(); ++i) {
        const SessionFile::Window &state = session.windows.at(i);
        frmBrowser *window = frame.newPageWindow();
        if (!window)
            continue;
        window->cboAddress->addItems(state.addressList);
        window->cboAddress->setEditText(state.pageCrashed ? state.address : state.addressText);
        if (window->brwWebBrowser)
            window->brwWebBrowser->restoreZoom(state.zoom);
        if (auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
            place(subWindow, state);
            if (i == session.active)
                activeSubWindow = subWindow;
        }
        opened.append({window, state});
    }
    if (activeSubWindow)
        area->setActiveSubWindow(activeSubWindow);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !maximizeOnActivation);

    // The active window's page first; the others when it has loaded (or has taken too long).
    const int first = session.active >= 0 && session.active < opened.size() ? session.active : int(opened.size()) - 1;
    if (first < 0)
        return 0;
    const int count = int(opened.size());
    const Opened active = opened.takeAt(first);
    load(active);
    auto others = std::make_shared<QList<Opened>>(std::move(opened));
    auto loadOthers = [others] {
        for (const Opened &window : std::exchange(*others, {}))
            load(window);
    };
    if (others->isEmpty())
        return count;
    auto *wait = new QTimer(&frame);
    wait->setSingleShot(true);
    QObject::connect(wait, &QTimer::timeout, wait, [wait, loadOthers] {
        loadOthers();
        wait->deleteLater();
    });
    if (active.window && active.window->brwWebBrowser && !active.state.pageCrashed) {
        QObject::connect(active.window->brwWebBrowser, &WebBrowser::DownloadComplete, wait, [wait, loadOthers] {
            loadOthers();
            wait->deleteLater();
        });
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
