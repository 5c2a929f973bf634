#pragma once

#include <QString>
#include <QStringList>

// What a start of the program is asked on its command line, decided from the arguments
// alone before Qt opens the display: "pellisto --help" works without a desktop.
namespace CommandLine {

enum class Action {
    Run,     // start (or hand the addresses to the running program)
    Help,    // print usage() on standard output and end with 0
    Version, // print version() on standard output and end with 0
    Refuse,  // print Decision::refusal on standard error and end with RefusedExitStatus
};

struct Decision
{
    Action action = Action::Run;
    QString refusal; // one line, for Refuse
};

// The exit status of a start refused for its command line, as other command-line tools.
constexpr int RefusedExitStatus = 2;

// Reads the arguments (without the program's own name) in order: the first of --help,
// --version or an option the program does not know decides. Qt's own options (-platform,
// -style, -display...) and their values are left to Qt; after "--" everything is an
// address.
Decision decide(const QStringList &arguments);

// The text --help prints.
QString usage();

// The text --version prints: the program's version, the Qt it runs with and the web
// engine's line (engine), when known.
QString version(const QString &engine);

} // namespace CommandLine
