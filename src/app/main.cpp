#include "appresources.h"
#include "frmmain.h"
#include "frmsplash.h"

#include "platform/datafolder.h"
#include "platform/firststart.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    // The web engine module is loaded later, from a plugin-like library: it needs
    // OpenGL contexts shared before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellisto"));
    QApplication::setOrganizationName(QStringLiteral("Zarneth"));
    AppResources::load();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pellisto/pellisto.svg")));

    // The splash comes first and alone; everything else follows from its handlers.
    frmsplash::instance()->showSplash();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Lays out the install folder on first start; the first browser window reads its
    // start page from there once the splash closes.
    FirstStart::ensureInstalled(DataFolder::path());

    const int result = app.exec();
    // Exit ends without closing any window: destroy what is left without close steps.
    delete frmsplash::existing();
    delete frmMain::existing();
    return result;
}
