#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Switches for the web engine on the program's command line. Qt hands everything after
// "--webEngineArgs" to the engine, where a switch can open a debugging port to the user's
// pages or turn the renderers' sandbox off; a command line can come from a link in another
// program, so the program takes none of them. A user who means to give the engine a switch
// sets QTWEBENGINE_CHROMIUM_FLAGS, which stays the user's choice.
namespace EngineSwitches {

struct Sorting
{
    QList<int> kept;       // positions of the arguments that stay, in order
    QStringList refused;   // the arguments taken away, in order
};

// Sorts the program's arguments (without the program's own name): "--webEngineArgs" (in
// any letter case) and everything after it, and every other "--name" or "--name=value"
// switch that is not one of Qt's documented options nor the program's own (--help,
// --version), are refused. Single-dash options, "--" and what follows it (addresses) stay,
// apart from a "--webEngineArgs" there.
Sorting sort(const QStringList &arguments);

// The one line for standard error that names what was refused; empty when nothing was.
QString refusal(const QStringList &refused);

// The command line the program runs with: argv without what sort() refuses (the strings
// stay argv's own), ending in a null pointer. Says what was refused on standard error.
std::vector<char *> withoutEngineSwitches(int argc, char **argv);

} // namespace EngineSwitches
