// The smallest comparable multi-window Qt WebEngine program: a main window with one MDI
// area, one view of the page at start, and a File menu whose first item opens one more
// view of the same page, as Pellisto's File > New Browser opens one more browser window.
// Given more pages, each new view shows the next one.
#include <QApplication>
#include <QList>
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
    // One page, or one for each view in turn (the last one again once all were shown).
    QList<QUrl> pages;
    for (int i = 1; i < argc; ++i)
        pages << QUrl(QString::fromLocal8Bit(argv[i]));
    QMainWindow window;
    auto *area = new QMdiArea;
    window.setCentralWidget(area);
    int opened = 0;
    const auto openView = [area, pages, &opened] {
        auto *view = new QWebEngineView;
        view->load(pages.at(qMin(opened++, int(pages.size()) - 1)));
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
