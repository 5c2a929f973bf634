#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ProgramStarter {

struct CommandLine {
    QString program;
    QStringList arguments;
};

// Splits a Windows command line into program and arguments the way Windows programs
// do (quotes, backslashes before quotes). No value for unbalanced quotes or an empty line.
std::optional<CommandLine> split(const QString &commandLine);

// Starts a command line detached, the program path mapped through the drives.
// False when it cannot be split, or the program is missing or not executable.
bool startCommandLine(const QString &commandLine);

// Starts the host path itself as a program, blanks and all, with no arguments.
bool startHostPath(const QString &path);

} // namespace ProgramStarter
