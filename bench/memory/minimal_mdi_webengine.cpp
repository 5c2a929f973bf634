// The smallest comparable multi-window Qt WebEngine program: a main window with one MDI
// area, one view of the page at start, and a File menu whose first item opens one more
// view of the same page, as Pellisto's File > New Browser opens one more browser window.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QUrl page(QString::fromLocal8Bit(argv[1]));
    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    const auto openView = [area, page] {
        auto *view = new QWebEngineView;
        view->load(page);
        QMdiSubWindow *child = area->addSubWindow(view);
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->showMaximized();
    };
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QObject::connect(file->addAction(QStringLiteral("New View")), &QAction::triggered, area, openView);
    openView();
    window.showMaximized();
    return app.exec();
}
