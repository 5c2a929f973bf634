// Soak: browser windows (the real engine, a local page) and help windows opened and closed
// one after another in one program, the frame and windows of Pellisto itself. Prints what
// the program holds (windows, objects, timers, connections, engine processes, resident
// memory of the process tree) after the first 10 windows and every 25 after, and whether
// the end matches the level after the first 10: the same holdings, memory within 10 %,
// and a new window still shows its page.
//
// usage: bench_soak [BROWSER_WINDOWS [HELP_WINDOWS]]   (default 200 and 50)
#include "app/frmmain.h"
#include "app/mdiworkspace.h"
#include "browser/frmbrowser.h"
#include "commands/frmhelp.h"
#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"
#include "eventloopwait.h"
#include "programcensus.h"
#include "testdrives.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {
const QString PageTitle = QStringLiteral("A local page");
constexpr int LoadTimeout = 60000;
constexpr int SettleTimeout = 60000;
constexpr int ReferenceWindows = 10;
constexpr double Tolerance = 0.10;

QAction *item(frmMain *frame, const char *name) { return frame->findChild<QAction *>(QString::fromLatin1(name)); }

// The caption shows the page's title once the load has ended.
bool loaded(const frmBrowser *window)
{
    return !window->browser()->Busy() && window->windowTitle() == PageTitle;
}

bool openAndCloseBrowser(frmMain *frame)
{
    item(frame, "mnufilebrowser")->trigger();
    QPointer<frmBrowser> window = frame->activeBrowser();
    if (!window || !runEventLoopUntil([&] { return loaded(window); }, LoadTimeout))
        return false;
    item(frame, "mnufileclose")->trigger();
    return runEventLoopUntil([&] { return !window; }, LoadTimeout);
}

bool openAndCloseHelp(frmMain *frame)
{
    item(frame, "mnuhelponwordprocess")->trigger();
    QPointer<frmhelp> window = frmhelp::existing();
    if (!window || !runEventLoopUntil([&] { return window->isVisible(); }, LoadTimeout))
        return false;
    item(frame, "mnufileclose")->trigger();
    return runEventLoopUntil([&] { return !window; }, LoadTimeout);
}

// Once the closed pages' engine processes have ended (only the first window's page is
// open) and Qt's own one-shot timers have run out.
ProgramCensus settledCensus()
{
    if (!runEventLoopUntil([] { return ProgramCensus::rendererProcessCount() == 1; }, SettleTimeout))
        std::fprintf(stderr, "closed pages still have engine processes after %d s\n", SettleTimeout / 1000);
    return ProgramCensus::settled(SettleTimeout);
}

// With the timers that differ from the reference, by owner.
void report(const char *when, int browsers, int helps, const ProgramCensus &census,
            const ProgramCensus *reference = nullptr)
{
    std::printf("%-10s %4d browser %3d help windows: %s\n", when, browsers, helps, qPrintable(census.describe()));
    const QString changes = reference ? census.timerChanges(*reference) : QString();
    if (!changes.isEmpty())
        std::printf("%s\n", qPrintable(changes));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int browserWindows = argc > 1 ? std::atoi(argv[1]) : 200;
    const int helpWindows = argc > 2 ? std::atoi(argv[2]) : 50;
    if (browserWindows < ReferenceWindows || helpWindows < 0) {
        std::fprintf(stderr, "usage: bench_soak [BROWSER_WINDOWS >= %d [HELP_WINDOWS]]\n", ReferenceWindows);
        return 2;
    }

    TestDrives drives;
    const bool written =
        drives.isValid()
        && drives.writeFile(QStringLiteral("C:\\Pages\\local.html"),
                            "<html><head><title>" + PageTitle.toUtf8()
                                + "</title></head><body><h1>A local page</h1><p>With a little text, a "
                                  "<a href=\"#end\">link</a> and a script.</p><script>document.body."
                                  "appendChild(document.createTextNode('ran'));</script><p id=\"end\">End</p>"
                                  "</body></html>")
        && drives.writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\default.rtf"),
                            "{\\rtf1\\ansi C:\\\\Pages\\\\local.html\\par}")
        && drives.writeFile(QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\help.rtf"),
                            "{\\rtf1\\ansi {\\b Help} for the program.\\par}");
    if (!written) {
        std::fprintf(stderr, "could not lay out the drives folder\n");
        return 2;
    }
    WebBrowserFactory::warmUp();
    frmMain::showFrame();
    frmMain *frame = frmMain::existing();
    auto *first = qobject_cast<frmBrowser *>(frame->mdiArea()->subWindowList().value(0)->widget());
    if (!first || !runEventLoopUntil([&] { return loaded(first); }, LoadTimeout)) {
        std::fprintf(stderr, "the first browser window did not load its page\n");
        return 2;
    }

    QElapsedTimer clock;
    clock.start();
    report("start", 0, 0, settledCensus());
    ProgramCensus reference;
    int helps = 0;
    for (int browsers = 1; browsers <= browserWindows; ++browsers) {
        if (!openAndCloseBrowser(frame)) {
            std::fprintf(stderr, "browser window %d did not load its page or did not close\n", browsers);
            return 1;
        }
        // The help windows spread evenly among the browser windows.
        while (helps < helpWindows && (helps + 1) * browserWindows <= browsers * helpWindows) {
            if (!openAndCloseHelp(frame)) {
                std::fprintf(stderr, "help window %d did not show or did not close\n", helps + 1);
                return 1;
            }
            ++helps;
        }
        if (browsers == ReferenceWindows) {
            reference = settledCensus();
            report("reference", browsers, helps, reference);
            for (const ProgramCensus::Timer &timer : std::as_const(reference.timerList))
                std::printf("  timer: %s: %d ms\n", qPrintable(timer.owner), timer.intervalMs);
        } else if (browsers % 25 == 0 || browsers == browserWindows) {
            report("", browsers, helps, settledCensus(), &reference);
        }
    }
    // Qt's own one-shot timers (the work area's layout, say) may still be running for a
    // moment; what a window left behind stays.
    ProgramCensus end = settledCensus();
    const bool settled = runEventLoopUntil([&] { return (end = ProgramCensus::take()).sameHoldings(reference); },
                                           SettleTimeout);
    report("end", browserWindows, helps, end, &reference);
    const bool responds = openAndCloseBrowser(frame);

    const double growth = double(end.treeRssKiB) / double(reference.treeRssKiB) - 1.0;
    const bool sameHoldings = settled;
    std::printf("\n%d browser and %d help windows in %.0f s\n", browserWindows, helps, clock.elapsed() / 1000.0);
    std::printf("resident memory of the process tree: %.1f MiB after %d windows, %.1f MiB at the end: %+.1f %% "
                "(target within %.0f %%)\n",
                reference.treeRssKiB / 1024.0, ReferenceWindows, end.treeRssKiB / 1024.0, growth * 100.0,
                Tolerance * 100.0);
    std::printf("of which the program's heap in use: %.1f MiB after %d windows, %.1f MiB at the end; per window "
                "after the first %d: resident %+.0f KiB, heap %+.0f KiB\n",
                reference.heapKiB / 1024.0, ReferenceWindows, end.heapKiB / 1024.0, ReferenceWindows,
                double(end.treeRssKiB - reference.treeRssKiB) / std::max(1, browserWindows - ReferenceWindows),
                double(end.heapKiB - reference.heapKiB) / std::max(1, browserWindows - ReferenceWindows));
    std::printf("windows, objects, timers, connections, engine processes as after %d windows: %s\n",
                ReferenceWindows, sameHoldings ? "yes" : "NO");
    std::printf("a new window still shows its page: %s\n", responds ? "yes" : "NO");

    delete frmMain::existing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return (std::abs(growth) <= Tolerance && sameHoldings && responds) ? 0 : 1;
}
