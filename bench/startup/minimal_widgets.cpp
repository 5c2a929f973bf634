// The smallest comparable Qt Widgets program: a main window with a menu bar.
#include "exposetrace.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Exit"));
    window.resize(640, 480);
    window.winId();
    new ExposeTrace(window.windowHandle(), "shown", "painted");
    window.show();
    QTimer::singleShot(1500, &app, &QCoreApplication::quit);
    return app.exec();
}
