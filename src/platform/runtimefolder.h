#pragma once

#include <QString>

// The folder that holds the program's socket for a later start (see InstanceChannel).
// Without XDG_RUNTIME_DIR the program falls back to a folder of its own under the
// temporary folder, where anyone may have made that name first: the fallback is used
// only when it is a real folder (not a link) owned by this user, with no access for
// anyone else.
namespace RuntimeFolder {

struct Choice
{
    QString folder;    // empty when there is none to use
    QString refusal;   // why not, one line, when folder is empty
};

// XDG_RUNTIME_DIR when set; else tempFolder/pellisto-<user id>, made 0700 when missing.
Choice choose(const QString &tempFolder);

// Whether path is a folder (not a link to one) owned by userId that nobody else may
// read, write or enter; else why not, in a few words.
bool isPrivate(const QString &path, unsigned userId, QString *why = nullptr);

} // namespace RuntimeFolder
