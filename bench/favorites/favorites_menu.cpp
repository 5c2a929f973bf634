// Time to open the frame's Favorites menu on a favorites folder of many shortcuts (5 000
// by default, a tenth of them in 50 subfolders): from the menu's popup() until its first
// paint has been done, which is when the user sees it. Measured for the first opening in
// a new frame (the folder read, every item made), an opening after one shortcut was added
// or removed (the folder read, the items made again) and an opening with the folder
// unchanged (the folder read, the items kept); in milliseconds: median and largest.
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

// Milliseconds from popup() to the first paint of the menu.
double timeOpening(QMenu *menu, PaintWatch &watch)
{
    watch.painted = false;
    QElapsedTimer timer;
    timer.start();
    menu->popup(QPoint(20, 20));
    while (!watch.painted && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    menu->hide();
    QCoreApplication::processEvents();
    return watch.painted ? ms : -1;
}

void report(const char *what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-34s median %7.2f ms | max %7.2f ms (%zu openings)\n", what, samples[samples.size() / 2],
                samples.back(), samples.size());
}

QMenu *favoritesMenu(frmMain *frame) { return frame->menuBar()->findChild<QMenu *>(QStringLiteral("mnufavorites")); }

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
    std::vector<double> first, changed, unchanged;
    for (int round = 0; round < rounds; ++round) {
        auto *frame = frmMain::instance();
        frame->show();
        QMenu *menu = favoritesMenu(frame);
        menu->installEventFilter(&watch);
        first.push_back(timeOpening(menu, watch));
        // One shortcut more, then one fewer.
        const QString extra = folder + QStringLiteral("/Added %1.url").arg(round);
        writeShortcut(extra, round);
        changed.push_back(timeOpening(menu, watch));
        QFile::remove(extra);
        changed.push_back(timeOpening(menu, watch));
        unchanged.push_back(timeOpening(menu, watch));
        unchanged.push_back(timeOpening(menu, watch));
        delete frame;
        QCoreApplication::processEvents();
    }
    for (const auto *samples : {&first, &changed, &unchanged}) {
        if (std::find(samples->begin(), samples->end(), -1.0) != samples->end()) {
            std::fprintf(stderr, "the menu was not painted within 10 s\n");
            return 1;
        }
    }
    report("first opening in a new frame", first);
    report("after a shortcut added/removed", changed);
    report("folder unchanged", unchanged);
    return 0;
}
