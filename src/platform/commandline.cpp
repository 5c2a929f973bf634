/*
 * Decides from the argument list alone how a start goes on, and builds the texts for help and
 * version. decide() walks the arguments once and returns at the first one that settles the matter;
 * options found in the two Qt tables are passed over, with their values where they take one.
 * Nothing is printed here: the caller gets an action and, for a refusal, its line.
 */
#include "commandline.h"

#include <QtGlobal>

namespace CommandLine {

namespace {
struct QtOption
{
    const char *name; // without its leading "-" or "--"
    bool takesValue;  // the next argument is its value
};

// The options QCoreApplication, QGuiApplication, QApplication and the X11 platform take
// out of the command line themselves.
constexpr QtOption QtOptions[] = {
        {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true},
        {"plugin", true},     {"qwindowgeometry", true},    {"qwindowtitle", true},
        {"qwindowicon", true}, {"geometry", true},          {"title", true},
        {"icon", true},       {"session", true},            {"display", true},
        {"name", true},       {"style", true},              {"stylesheet", true},
        {"reverse", false},   {"nograb", false},            {"dograb", false},
        {"sync", false},      {"widgetcount", false},       {"testability", false},
};

// Options given as "-name=value" in one argument.
constexpr const char *QtJoinedOptions[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its one or two leading dashes.
QString bareName(const QString &argument)
{
    // "-style" and "--style" both give "style", so one table entry serves both spellings.
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}
} // namespace

// Addresses are not collected or checked here; they only do not stop the walk.
Decision decide(const QStringList &arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        // A lone "-" counts as an address, not as an option.
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
            continue;
        // These match in full and with their own dashes: "-help" is found in no table either and
        // is refused.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {Action::Help, {}};
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return {Action::Version, {}};
        const QString name = bareName(argument);
        bool known = false;
        for (const QtOption &option : QtOptions) {
            if (name == QLatin1String(option.name)) {
                known = true;
                // Steps over the value so that it is not read as an option: "-title --help" sets a
                // title and runs. When the value is missing, the index just passes the end and the
                // loop stops.
                if (option.takesValue)
                    ++i;
                break;
            }
        }
        // "-style=fusion" is one argument, so it matches by its start and the next argument is
        // still examined.
        for (const char *joined : QtJoinedOptions)
            known = known || name.startsWith(QLatin1String(joined));
        if (known)
            continue;
        // Only the start of a very long argument is repeated back.
        const QString shown = argument.size() > 80 ? argument.left(80) + QStringLiteral("...") : argument;
        return {Action::Refuse,
                QStringLiteral("pellisto: unknown option '%1' (pellisto --help lists the options)").arg(shown)};
    }
    // A default Decision is Run with no refusal; an empty command line ends here too.
    return {};
}

QString usage()
{
    return QStringLiteral(
            "Usage: pellisto [OPTION]... [ADDRESS]...\n"
            "A small multi-window web browser.\n"
            "\n"
            "Opens each ADDRESS, a web address (http, https) or a local file, in a browser\n"
            "window of its own after the start page. When Pellisto already runs for you,\n"
            "the addresses open there and this start ends at once; without addresses, the\n"
            "running Pellisto opens one new browser window.\n"
            "\n"
            "  -h, --help     show this help and end\n"
            "  -v, --version  show the versions of Pellisto, Qt and the web engine, and end\n"
            "  --             every argument after this one is an address\n"
            "\n"
            "Qt's own options (-platform, -style, -display and the others) go to Qt.\n"
            "An unknown option ends the start with exit status 2.\n");
}

QString version(const QString &engine)
{
    // The program's version is fixed when it is built, while qVersion() names the Qt loaded now.
    QString text = QStringLiteral("Pellisto %1\nQt %2\n")
                           .arg(QStringLiteral(PELLISTO_VERSION), QString::fromLatin1(qVersion()));
    // An unknown engine leaves two lines, without a blank third.
    if (!engine.isEmpty())
        text += engine + QLatin1Char('\n');
    return text;
}

} // namespace CommandLine
