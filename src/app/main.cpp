#include "appresources.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "programsession.h"
#include "startuptrace.h"

#include "components/webbrowserfactory.h"

#include "platform/cursorrest.h"
#include "platform/datafolder.h"
#include "platform/firststart.h"
#include "platform/instancechannel.h"
#include "platform/linkarguments.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // No Qt::AA_ShareOpenGLContexts here: it would set up OpenGL (about 100 ms) before
    // the splash can show. The component factory provides the shared context the web
    // engine needs when it loads the engine.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellisto"));
    QApplication::setOrganizationName(QStringLiteral("Zarneth"));

    // Addresses from the command line go to the program already running for this user,
    // if there is one; this start then ends before showing anything.
    const LinkArguments::Reading links =
            LinkArguments::read(QCoreApplication::arguments().mid(1), QDir::currentPath());
    for (const QString &refusal : links.refusals)
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
    InstanceChannel channel;
    const InstanceChannel::Outcome outcome = channel.start(links.addresses);
    if (outcome == InstanceChannel::HandedOver)
        return 0;
    // Without its channel the program still opens its own addresses.
    if (outcome == InstanceChannel::Failed && !links.addresses.isEmpty())
        std::fprintf(stderr, "pellisto: %s\n", qPrintable(channel.errorString()));
    QObject::connect(&channel, &InstanceChannel::addressesReceived, &frmMain::openAddresses);
    // They open once the frame is shown, after the splash.
    frmMain::openAddresses(links.addresses);

    // The windows of the last run come back when it did not end normally.
    ProgramSession session;
    frmMain::setFirstWindows([&session](frmMain &frame) { session.openFirstWindows(frame); });

    AppResources::load();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pellisto/pellisto.svg")));
    // An idle program stays idle: no cursor blinks on in a box nobody types into.
    CursorRest cursorRest;

    // The splash comes first and alone; everything else follows from its handlers.
    frmsplash *splash = frmsplash::instance();
    splash->showSplash();
    // While the splash holds the screen, the engine gets ready (module, profile, an idle
    // page), so the first browser window shows its start page as soon as the splash closes.
    StartupTrace::whenExposed(splash, [] {
        StartupTrace::mark("splash-shown");
        QTimer::singleShot(0, [] { WebBrowserFactory::warmUp(); });
    });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Lays out the install folder on first start; the first browser window reads its
    // start page from there once the splash closes.
    const FirstStart::Outcome install = FirstStart::ensureInstalled(DataFolder::path());
    if (!install.installed)
        frmMain::tellInstallFailed(install.folder, install.reason);

    const int result = app.exec();
    session.finish();
    // Exit ends without closing any window: destroy what is left without close steps.
    delete frmsplash::existing();
    delete frmMain::existing();
    return result;
}
