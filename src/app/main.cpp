#include "appresources.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "startuptrace.h"

#include "components/webbrowserfactory.h"

#include "platform/cursorrest.h"
#include "platform/datafolder.h"
#include "platform/engineswitches.h"
#include "platform/firststart.h"
#include "platform/instancechannel.h"
#include "platform/linkarguments.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    // Qt hands what follows "--webEngineArgs" to the engine; none of it gets that far.
    std::vector<char *> arguments = EngineSwitches::withoutEngineSwitches(argc, argv);
    int argumentCount = int(arguments.size()) - 1;
    // No Qt::AA_ShareOpenGLContexts here: it would set up OpenGL (about 100 ms) before
    // the splash can show. The component factory provides the shared context the web
    // engine needs when it loads the engine.
    QApplication app(argumentCount, arguments.data());
    QApplication::setApplicationName(QStringLiteral("Pellisto"));
    QApplication::setOrganizationName(QStringLiteral("Zarneth"));

    // Addresses from the command line go to the program already running for this user,
    // if there is one; this start then ends before showing anything.
    const LinkArguments::Reading links =
            LinkArguments::read(QCoreApplication::arguments().mid(1), QDir::currentPath());
    for (const QString &refusal : links.refusals)
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
    QString runtimeRefusal;
    const QString channelName = InstanceChannel::defaultName(&runtimeRefusal);
    if (!runtimeRefusal.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(runtimeRefusal));
    InstanceChannel channel;
    const InstanceChannel::Outcome outcome = channel.start(links.addresses, channelName);
    if (outcome == InstanceChannel::HandedOver)
        return 0;
    // Without its channel the program still opens its own addresses.
    if (outcome == InstanceChannel::Failed && !links.addresses.isEmpty() && !channelName.isEmpty())
        std::fprintf(stderr, "pellisto: %s\n", qPrintable(channel.errorString()));
    QObject::connect(&channel, &InstanceChannel::addressesReceived, &frmMain::openAddresses);
    // They open once the frame is shown, after the splash.
    frmMain::openAddresses(links.addresses);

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
    // Exit ends without closing any window: destroy what is left without close steps.
    delete frmsplash::existing();
    delete frmMain::existing();
    return result;
}
