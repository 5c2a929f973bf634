// What the web engine costs the program when it is first needed: loading the module,
// readying the engine (warm-up), making the first component and showing a first page.
// Each figure is a first-time cost, so run the program several times:
//   for i in 1 2 3 4 5; do bin/webengine_load; done
//   for i in 1 2 3 4 5; do bin/webengine_load --no-warm-up; done
//   for i in 1 2 3 4 5; do bin/webengine_load --pause; done

#include "components/webbrowser.h"
#include "components/webbrowserfactory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <unistd.h>
#include <memory>

namespace {
double millis(QElapsedTimer &timer)
{
    const double ms = timer.nsecsElapsed() / 1e6;
    timer.restart();
    return ms;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const bool warmUp = !app.arguments().contains(QStringLiteral("--no-warm-up"));
    // --pause: the time the splash window gives the warm-up before the first window.
    const bool pause = app.arguments().contains(QStringLiteral("--pause"));

    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.htm"));
    QFile file(page);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write("<html><head><title>First</title></head><body>First page</body></html>") < 0)
        return 1;
    file.close();

    QElapsedTimer timer;
    timer.start();
    // The factory loads the same file; loading it here first separates the cost of
    // loading the code from that of starting the engine.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/pellisto_webengine"));
    if (!module.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(module.errorString()));
        return 1;
    }
    const double loadMs = millis(timer);
    double warmUpMs = 0;
    if (warmUp) {
        if (!WebBrowserFactory::warmUp())
            return 1;
        warmUpMs = millis(timer);
    }
    if (pause) {
        QTimer::singleShot(1000, &app, &QCoreApplication::quit);
        app.exec();
        timer.restart();
    }
    std::unique_ptr<WebBrowser> browser(WebBrowserFactory::create(nullptr));
    if (!browser)
        return 1;
    browser->resize(800, 600);
    browser->show();
    const double createMs = millis(timer);

    double pageMs = -1;
    QObject::connect(browser.get(), &WebBrowser::DownloadComplete, &app, [&] {
        pageMs = millis(timer);
        app.quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    browser->Navigate(QUrl::fromLocalFile(page).toString());
    app.exec();

    std::printf("module load %.1f ms, warm-up %.1f ms, first create %.1f ms, first page %.1f ms%s\n",
                loadMs, warmUpMs, createMs, pageMs, warmUp ? "" : " (no warm-up)");
    browser.reset();
    return pageMs < 0 ? 1 : 0;
}
