#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Addresses given to the program from outside: on its command line (a desktop's "open
// with", a terminal) or handed over by a later start of the program.
namespace LinkArguments {

// The longest address the engine loads; a longer one is refused, not cut.
constexpr qsizetype MaxAddressBytes = 2 * 1024 * 1024;

struct Reading
{
    QList<QUrl> addresses;   // in the order given
    QStringList refusals;    // one line for each argument that is not usable
};

// Reads the program's arguments (without the program's own name): http, https and file
// addresses, paths of existing local files (relative ones from workingDirectory) and
// host names written without a scheme ("www.example.com"). Arguments that begin with
// "-" are options for Qt and the engine and are passed over, except after "--".
Reading read(const QStringList &arguments, const QString &workingDirectory);

// Whether an address handed over by another start of the program may be opened: an http
// or https address with a host, or a file address of an existing file; never longer than
// MaxAddressBytes.
bool usable(const QUrl &address);

} // namespace LinkArguments
