/*
 * Splits a command line into the arguments the program keeps and those it drops.
 * withoutEngineSwitches() decodes argv, has sort() pick the positions that stay, builds the new
 * array from them and prints what refusal() makes of the rest. Positions rather than texts are
 * passed back, so the kept arguments are the original bytes whatever the decoding did to them.
 */
#include "engineswitches.h"

#include <QRegularExpression>

#include <cstdio>

namespace EngineSwitches {

namespace {
// Qt's own command-line options (QGuiApplication, QApplication, the X11 platform), which Qt
// also takes with two dashes, and the program's own.
bool isKnownOption(const QString &name)
{
    static const QStringList known = {
        QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
        QStringLiteral("reverse"),       QStringLiteral("session"),
        QStringLiteral("display"),       QStringLiteral("geometry"),
        QStringLiteral("style"),         QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),   QStringLiteral("nograb"),
        QStringLiteral("dograb"),        QStringLiteral("sync"),
        QStringLiteral("help"),          QStringLiteral("version"),
    };
    // Exact, letter case included: --style stays, --Style is refused.
    return known.contains(name);
}

bool isEngineArgsMark(const QString &argument)
{
    return argument.compare(QLatin1String("--webEngineArgs"), Qt::CaseInsensitive) == 0;
}
} // namespace

Sorting sort(const QStringList &arguments)
{
    // "--name" or "--name=value", as the engine reads a switch.
    static const QRegularExpression doubleDash(QStringLiteral("^--([^=]+)(=.*)?$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    Sorting sorting;
    bool options = true;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Tested before the options flag, so the mark ends the list behind a "--" too.
        if (isEngineArgsMark(argument)) {
            sorting.refused << arguments.mid(i);
            break;
        }
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options) {
            // The name ends at the first "=": --style=fusion is looked up as "style" and stays,
            // --foo=1 is refused whole.
            const QRegularExpressionMatch match = doubleDash.match(argument);
            if (match.hasMatch() && !isKnownOption(match.captured(1))) {
                sorting.refused << argument;
                continue;
            }
        }
        sorting.kept << i;
    }
    return sorting;
}

QString refusal(const QStringList &refused)
{
    if (refused.isEmpty())
        return {};
    QString shown = refused.join(QLatin1Char(' '));
    // Only the start of a very long line is repeated back, on one line whatever it held.
    if (shown.size() > 200)
        shown = shown.left(200) + QStringLiteral("...");
    // One "?" for each control character: a line break in an argument cannot start a second line,
    // and the text stays within 203 characters.
    shown.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")), QStringLiteral("?"));
    return QStringLiteral("pellisto: engine switches are not taken from the command line "
                          "(QTWEBENGINE_CHROMIUM_FLAGS gives them), ignored: %1")
            .arg(shown);
}

std::vector<char *> withoutEngineSwitches(int argc, char **argv)
{
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    const Sorting sorting = sort(given);
    std::vector<char *> kept;
    if (argc > 0)
        kept.push_back(argv[0]);
    // sort() was not given argv[0], so its positions are one lower: 0 and 2 stand for argv[1] and
    // argv[3].
    for (int position : sorting.kept)
        kept.push_back(argv[position + 1]);
    // The argument count that belongs to this array is its size less one.
    kept.push_back(nullptr);
    if (!sorting.refused.isEmpty())
        std::fprintf(stderr, "%s\n", refusal(sorting.refused).toLocal8Bit().constData());
    return kept;
}

} // namespace EngineSwitches
