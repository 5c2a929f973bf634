// One window and a timer that ticks every 5 ms and does nothing: the least any 5 ms timer
// of a Qt Widgets program costs on this machine.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, &window, [] {});
    timer.start();
    return app.exec();
}
