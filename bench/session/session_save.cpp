// Cost of keeping the session on the main thread: 20 browser windows (the real engine,
// local pages, five pages of history each) in the program's frame; each save captures
// the windows and hands the session to the writer's thread, which encodes and writes it.
// Measured for a save after a jump within one window's page (its history serialised by
// the save) and after a page loaded in all 20 (each history serialised when its load
// ended, timed on its own), in milliseconds: median, 95th percentile and largest.
//
// usage: bench_session_save [ROUNDS]   (default 200)
#include "addressbox.h"
#include "app/frmmain.h"
#include "app/mdiworkspace.h"
#include "app/sessionkeeper.h"
#include "browser/frmbrowser.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "platform/sessionfolder.h"
#include "platform/sessionwriter.h"
#include "testdrives.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int Windows = 20;
constexpr int PagesEach = 5;
constexpr int LoadTimeout = 60000;

QString pageTitle(int page) { return QStringLiteral("Page %1").arg(page); }

void report(const char *what, std::vector<double> samples, const char *unit = "saves")
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) { return samples[std::min(samples.size() - 1, size_t(share * samples.size()))]; };
    std::printf("%-28s median %.3f ms | p95 %.3f ms | max %.3f ms (%zu %s)\n", what, at(0.5), at(0.95),
                samples.back(), samples.size(), unit);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    TestDrives drives;
    bool written = drives.isValid();
    for (int page = 0; page < PagesEach && written; ++page) {
        written = drives.writeFile(QStringLiteral("C:\\Pages\\page%1.html").arg(page),
                                   "<html><head><title>" + pageTitle(page).toUtf8()
                                       + "</title></head><body><p>A page with a little text.</p></body></html>");
    }
    if (!written) {
        std::fprintf(stderr, "could not lay out the drives folder\n");
        return 2;
    }
    SessionWriter writer{SessionFolder(drives.stateHome() + QStringLiteral("/pellisto"))};
    SessionKeeper keeper(writer);
    frmMain::setFirstWindows([&keeper](frmMain &frame) {
        keeper.attach(frame);
        frame.newBrowserWindow();
    });
    WebBrowserFactory::warmUp();
    frmMain::showFrame();
    frmMain *frame = frmMain::existing();
    for (int i = 1; i < Windows; ++i)
        frame->newBrowserWindow();
    QList<frmBrowser *> windows;
    for (QMdiSubWindow *subWindow : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder))
        windows.append(qobject_cast<frmBrowser *>(subWindow->widget()));
    for (int page = 0; page < PagesEach; ++page) {
        for (frmBrowser *window : windows)
            window->navigationRequest(QStringLiteral("C:\\Pages\\page%1.html").arg(page), {});
        const bool done = runEventLoopUntil(
            [&] {
                return std::all_of(windows.cbegin(), windows.cend(), [&](const frmBrowser *window) {
                    return !window->browser()->Busy() && window->windowTitle() == pageTitle(page);
                });
            },
            LoadTimeout);
        if (!done) {
            std::fprintf(stderr, "the windows did not load page %d\n", page);
            return 1;
        }
    }
    runEventLoopUntil([&] { return !keeper.saveTimer()->isActive(); }, LoadTimeout);
    writer.waitForDone();

    std::vector<double> one, all, loadEnd;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        // A jump within the page of one window (an address, no load): its history is
        // serialised again by the save.
        frmBrowser *changed = windows.at(round % Windows);
        emit changed->browser()->NavigateComplete2(changed->browser()->LocationURL());
        addressBox(changed)->setEditText(QStringLiteral("round %1").arg(round));
        clock.start();
        keeper.saveNow();
        one.push_back(clock.nsecsElapsed() / 1e6);
        writer.waitForDone();

        // A page loaded in every window within the same second: each history is serialised
        // as its load ends (timed apart), the save hands over what it has.
        for (frmBrowser *window : windows) {
            emit window->browser()->NavigateComplete2(window->browser()->LocationURL());
            clock.start();
            emit window->browser()->DownloadComplete();
            loadEnd.push_back(clock.nsecsElapsed() / 1e6);
        }
        addressBox(changed)->setEditText(QStringLiteral("all, round %1").arg(round));
        clock.start();
        keeper.saveNow();
        all.push_back(clock.nsecsElapsed() / 1e6);
        writer.waitForDone();
    }
    // Its parts: the engine serialising one window's history, and a capture with nothing
    // to serialise again.
    std::vector<double> history, capture, handOff;
    for (int round = 0; round < rounds; ++round) {
        clock.start();
        const QByteArray state = windows.at(round % Windows)->browser()->historyState();
        history.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        const SessionFile::Session captured = keeper.capture();
        capture.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        writer.post(captured);
        handOff.push_back(clock.nsecsElapsed() / 1e6);
        writer.waitForDone();
    }
    const QByteArray session = SessionFile::encode(keeper.capture());
    std::printf("session of %d windows, %d pages of history each: %lld bytes\n", Windows, PagesEach,
                static_cast<long long>(session.size()));
    report("one window changed", one);
    report("all 20 windows loaded", all);
    report("each window's load end", loadEnd, "load ends");
    report("part: one history", history, "serialisations");
    report("part: capture, no history", capture);
    report("part: hand-off", handOff);
    std::printf("target: <= 1 ms per save on the main thread\n");
    if (!writer.lastFailure().isEmpty())
        std::printf("the writer failed: %s\n", qPrintable(writer.lastFailure()));
    delete frmMain::existing();
    return 0;
}
