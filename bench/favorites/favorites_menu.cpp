// Time to open the frame's Favorites menu on a favorites folder of many shortcuts (5 000
// by default, a tenth of them in 50 subfolders): from the menu's opening until its first
// paint has been done, which is when the user sees it; the menu is opened from the menu
// bar, as a click on its title opens it. The frame makes the menu ahead
// (after start, after the folder changed); measured are openings once it did (a new
// frame, a shortcut added or removed, the folder unchanged), openings before it could (a
// new frame opened at once, a change opened at once), and the time the main thread is
// held while it makes the menu ahead; in milliseconds: median and largest.
//
// usage: bench_favorites_menu [SHORTCUTS [ROUNDS]]   (defaults 5000 and 15)
#include "app/frmmain.h"
#include "components/webbrowserfactory.h"
#include "fakewebbrowser.h"
#include "favorites/internetshortcut.h"
#include "platform/shellfolder.h"
#include "testdrives.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the menu's first paint after it is reset.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

bool writeShortcut(const QString &path, int number)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write(InternetShortcut::fileContent(QStringLiteral("https://site%1.example.org/articles/%1").arg(number)))
                      > 0;
}

// Milliseconds from the menu bar opening the menu, as a click on its title does, to the
// first paint of the menu. (A menu opened on its own, not from the bar, counts as a
// context menu, which Qt lays out again the first time.)
double timeOpening(QMenu *menu, PaintWatch &watch)
{
    auto *bar = qobject_cast<QMenuBar *>(menu->parentWidget());
    watch.painted = false;
    QElapsedTimer timer;
    timer.start();
    bar->setActiveAction(menu->menuAction());
    while (!watch.painted && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const bool opened = menu->isVisible();
    menu->hide();
    bar->setActiveAction(nullptr);
    // The next opening waits until this popup has let go (of the pointer grab, on X11).
    QElapsedTimer closing;
    closing.start();
    while (QApplication::activePopupWidget() && closing.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    return watch.painted && opened ? ms : -1;
}

void report(const char *what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-34s median %7.2f ms | max %7.2f ms (%zu openings)\n", what, samples[samples.size() / 2],
                samples.back(), samples.size());
}

// The frame shown and on the screen: a menu bar whose window is not yet there opens no
// menu.
QMenu *shownFavoritesMenu(frmMain *frame)
{
    frame->show();
    QElapsedTimer deadline;
    deadline.start();
    while (!(frame->windowHandle() && frame->windowHandle()->isExposed()) && deadline.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return frame->menuBar()->findChild<QMenu *>(QStringLiteral("mnufavorites"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int shortcuts = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 15;

    TestDrives drives;
    const QString folder = drives.hostPath(ShellFolder::windowsPath(ShellFolder::Favorites));
    if (!drives.isValid() || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "no favorites folder could be made\n");
        return 1;
    }
    // Nine in ten at the top, the rest in 50 subfolders; names like a saved page's title.
    const int subfolders = 50;
    for (int i = 0; i < shortcuts; ++i) {
        QString place = folder;
        if (i % 10 == 9) {
            place += QStringLiteral("/Folder %1").arg(i % subfolders);
            QDir().mkpath(place);
        }
        if (!writeShortcut(QStringLiteral("%1/Article %2 - News of the day, page %3.url").arg(place).arg(i).arg(i % 7), i)) {
            std::fprintf(stderr, "a shortcut could not be written\n");
            return 1;
        }
    }
    std::printf("%d shortcuts (%d at the top, %d subfolders)\n", shortcuts, shortcuts - shortcuts / 10, subfolders);

    WebBrowserFactory::setCreator([](QWidget *parent) -> WebBrowser * { return new FakeWebBrowser(parent); });
    PaintWatch watch;
    std::vector<double> firstMade, firstAtOnce, changedMade, changedAtOnce, unchanged, held;
    // Runs the event loop until the menu's items differ from before (it was made ahead);
    // notes how long the event loop pass that made them held the main thread.
    const auto waitUntilMade = [&held](QMenu *menu, const QList<QAction *> &before) {
        QElapsedTimer deadline;
        deadline.start();
        while (menu->actions() == before && deadline.elapsed() < 10000) {
            QElapsedTimer pass;
            pass.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (menu->actions() != before)
                held.push_back(double(pass.nsecsElapsed()) / 1e6);
        }
        return menu->actions() != before;
    };
    for (int round = 0; round < rounds; ++round) {
        for (bool atOnce : {true, false}) {
            auto *frame = frmMain::instance();
            QMenu *menu = shownFavoritesMenu(frame);
            menu->installEventFilter(&watch);
            if (!atOnce && !waitUntilMade(menu, menu->actions())) {
                std::fprintf(stderr, "the menu was not made ahead within 10 s\n");
                return 1;
            }
            (atOnce ? firstAtOnce : firstMade).push_back(timeOpening(menu, watch));
            delete frame;
            QCoreApplication::processEvents();
        }
        auto *frame = frmMain::instance();
        QMenu *menu = shownFavoritesMenu(frame);
        menu->installEventFilter(&watch);
        timeOpening(menu, watch);
        // One shortcut more, then one fewer: opened once the menu was made again, and at once.
        const QString extra = folder + QStringLiteral("/Added %1.url").arg(round);
        writeShortcut(extra, round);
        if (!waitUntilMade(menu, menu->actions())) {
            std::fprintf(stderr, "the changed menu was not made ahead within 10 s\n");
            return 1;
        }
        changedMade.push_back(timeOpening(menu, watch));
        QFile::remove(extra);
        changedAtOnce.push_back(timeOpening(menu, watch));
        unchanged.push_back(timeOpening(menu, watch));
        unchanged.push_back(timeOpening(menu, watch));
        delete frame;
        QCoreApplication::processEvents();
    }
    for (const auto *samples : {&firstMade, &firstAtOnce, &changedMade, &changedAtOnce, &unchanged}) {
        if (std::find(samples->begin(), samples->end(), -1.0) != samples->end()) {
            std::fprintf(stderr, "the menu was not painted within 10 s\n");
            return 1;
        }
    }
    report("new frame, menu made ahead", firstMade);
    report("shortcut added, menu made ahead", changedMade);
    report("folder unchanged", unchanged);
    report("new frame, opened at once", firstAtOnce);
    report("shortcut removed, opened at once", changedAtOnce);
    report("main thread held making it ahead", held);
    return 0;
}
