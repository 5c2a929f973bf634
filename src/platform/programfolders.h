#pragma once

#include <QString>
#include <QStringList>

// The program's own folders under the XDG base directories, each named "pellisto":
// settings in the config home, the session in the state home, the history and the web
// engine's storage in the data home, the engine's page cache in the cache home. A relative
// XDG variable is ignored, as the XDG rules say. They hold what a person did and typed, so
// they are the user's alone: folders 0700, files 0600.
namespace ProgramFolders {

QString config();
QString state();
QString data();
QString cache();

// Makes the folder (and its parents, as QDir::mkpath) and leaves the folder itself readable
// by its owner only. False when it cannot be made.
bool makePrivate(const QString &folder);

// Brings what earlier versions left to the same rule: each of the program's folders that
// exists becomes 0700, and each file directly in it 0600. Links are not followed.
void tightenAll();

} // namespace ProgramFolders
