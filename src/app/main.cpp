#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    // The web engine module is loaded later, from a plugin-like library: it needs
    // OpenGL contexts shared before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zarneth Pellisto"));
    window.show();
    return app.exec();
}
