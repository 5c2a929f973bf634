#include "appresources.h"
#include "frmmain.h"
#include "frmsplash.h"
#include "programsession.h"
#include "startuptrace.h"

#include "components/webbrowserfactory.h"

#include "platform/commandline.h"
#include "platform/cursorrest.h"
#include "platform/datafolder.h"
#include "platform/engineswitches.h"
#include "platform/firststart.h"
#include "platform/instancechannel.h"
#include "platform/launchfeedback.h"
#include "platform/launchtoken.h"
#include "platform/linkarguments.h"
#include "platform/browsinghistory.h"
#include "platform/programfolders.h"
#include "platform/programsettings.h"
#include "platform/terminationsignal.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <vector>

namespace {
// --help, --version and a refused command line end here, before Qt opens the display.
// Returns -1 when the program is to run.
int answerCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine::Decision decision = CommandLine::decide(arguments);
    switch (decision.action) {
    case CommandLine::Action::Run:
        return -1;
    case CommandLine::Action::Refuse:
        std::fprintf(stderr, "%s\n", qPrintable(decision.refusal));
        return CommandLine::RefusedExitStatus;
    case CommandLine::Action::Help:
        std::fputs(qPrintable(CommandLine::usage()), stdout);
        return 0;
    case CommandLine::Action::Version: {
        // The engine module is found beside the program, which the application object knows.
        // The engine library asks for shared OpenGL contexts when it loads; nothing is drawn.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QCoreApplication core(argc, argv);
        std::fputs(qPrintable(CommandLine::version(WebBrowserFactory::engineVersion())), stdout);
        return 0;
    }
    }
    return -1;
}
} // namespace

int main(int argc, char *argv[])
{
    const int answered = answerCommandLine(argc, argv);
    if (answered >= 0)
        return answered;
    // Files earlier versions left readable by others become the user's alone.
    ProgramFolders::tightenAll();
    // Read before Qt's X11 platform takes the startup id out of the environment.
    const LaunchToken launchToken = LaunchToken::fromEnvironment();
    // Qt hands what follows "--webEngineArgs" to the engine wherever it stands, also after
    // "--" where the command line takes addresses only; none of it gets that far.
    std::vector<char *> arguments = EngineSwitches::withoutEngineSwitches(argc, argv);
    int argumentCount = int(arguments.size()) - 1;

    // No Qt::AA_ShareOpenGLContexts here: it would set up OpenGL (about 100 ms) before
    // the splash can show. The component factory provides the shared context the web
    // engine needs when it loads the engine.
    QApplication app(argumentCount, arguments.data());
    QApplication::setApplicationName(QStringLiteral("Pellisto"));
    QApplication::setOrganizationName(QStringLiteral("Zarneth"));

    // Addresses from the command line go to the program already running for this user,
    // if there is one (without addresses, it opens a new browser window); this start then
    // ends before showing anything, and the running program ends its launch feedback.
    const LinkArguments::Reading links =
            LinkArguments::read(QCoreApplication::arguments().mid(1), QDir::currentPath());
    for (const QString &refusal : links.refusals)
        std::fprintf(stderr, "%s\n", qPrintable(refusal));
    QString runtimeRefusal;
    const QString channelName = InstanceChannel::defaultName(&runtimeRefusal);
    if (!runtimeRefusal.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(runtimeRefusal));
    InstanceChannel channel;
    channel.setLaunchToken(launchToken);
    // Only the quick question before the splash (a program already runs: it takes over);
    // the channel itself, which takes turns with other starts, opens once the splash shows.
    if (channel.handOverToRunning(links.addresses, channelName))
        return 0;
    auto openChannel = [&channel, &links, &channelName] {
        const InstanceChannel::Outcome outcome = channel.start(links.addresses, channelName);
        // Another start got there first, between the question and now.
        if (outcome == InstanceChannel::HandedOver) {
            QCoreApplication::exit(0);
            return;
        }
        // Without its channel the program still opens its own addresses.
        if (outcome == InstanceChannel::Failed && !links.addresses.isEmpty() && !channelName.isEmpty())
            std::fprintf(stderr, "pellisto: %s\n", qPrintable(channel.errorString()));
    };
    QObject::connect(&channel, &InstanceChannel::launchTokenReceived, &LaunchFeedback::complete);
    QObject::connect(&channel, &InstanceChannel::addressesReceived, &frmMain::openAddresses);
    QObject::connect(&channel, &InstanceChannel::windowRequested, &frmMain::openRequestedWindow);
    // They open once the frame is shown, after the splash.
    frmMain::openAddresses(links.addresses);

    // The history (its settings, its thread, its database driver) and the last session
    // serve only the frame: they open once the splash shows, or just before the frame is
    // made should that come first, so nothing of them stands before the splash.
    std::optional<BrowsingHistory> history;
    std::optional<ProgramSession> session;
    const auto openState = [&history, &session] {
        if (session)
            return;
        // Opened on the history's own thread: a slow or bad file never holds up the start.
        history.emplace(BrowsingHistory::defaultFilePath(), BrowsingHistory::retentionDays(ProgramSettings()));
        frmMain::setHistory(&*history);
        // The windows of the last run come back when it did not end normally.
        session.emplace();
        frmMain::setFirstWindows([&session](frmMain &frame) { session->openFirstWindows(frame); });
    };
    frmMain::setBeforeFirstFrame(openState);

    AppResources::load();
    // An idle program stays idle: no cursor blinks on in a box nobody types into.
    CursorRest cursorRest;

    // The splash comes first and alone; everything else follows from its handlers.
    frmsplash *splash = frmsplash::instance();
    splash->showSplash();
    // While the splash holds the screen, the program takes its channel and the engine gets
    // ready (module, profile, an idle page), so the first browser window shows its start
    // page as soon as the splash closes.
    StartupTrace::whenExposed(splash, [openChannel, openState] {
        StartupTrace::mark("splash-shown");
        // Posted first, so it comes as soon as the first frame is drawn.
        QTimer::singleShot(0, [] { StartupTrace::mark("splash-painted"); });
        QTimer::singleShot(0, [openChannel, openState] {
            openChannel();
            openState();
            QApplication::setWindowIcon(QIcon(QStringLiteral(":/pellisto/pellisto.svg")));
        });
        QTimer::singleShot(0, [] { WebBrowserFactory::warmUp(); });
    });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // Lays out the install folder on first start; the first browser window reads its
    // start page from there once the splash closes.
    const FirstStart::Outcome install = FirstStart::ensureInstalled(DataFolder::path());
    if (!install.installed)
        frmMain::tellInstallFailed(install.folder, install.reason);

    // Told to end (the desktop session ends): as File > Exit, but the windows come back at
    // the next start.
    TerminationSignal termination;
    QObject::connect(&termination, &TerminationSignal::arrived, [] { QCoreApplication::exit(0); });

    const int result = app.exec();
    if (session)
        session->finish(termination.received() ? SessionKeeper::Ending::Terminated : SessionKeeper::Ending::Exit);
    // Exit ends without closing any window: destroy what is left without close steps.
    delete frmsplash::existing();
    delete frmMain::existing();
    // The engine's profile writes its cookies and site storage as it ends.
    WebBrowserFactory::shutDown();
    return result;
}
