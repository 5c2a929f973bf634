#pragma once

#include <QString>

namespace FirstStart {

// The install folder, as the program names it.
inline constexpr const char *InstallFolder = "C:\\Program Files\\Zarneth\\Pellisto\\";

struct Outcome
{
    bool installed = false;
    QString folder; // host path of the install folder; empty when the drives give none
    QString reason; // why it could not be laid out, for the user; empty when installed
};

// Lays out what an installer would, once: when the install folder does not exist in the
// drive mapping, creates it with help.htm, help.rtf and default.rtf copied from
// dataFolder, and the user's favorites folder when the login name is known. When it
// exists, touches nothing in it. Every start clears what an earlier first start that was
// cut short left beside it. Not installed when the install folder could not be laid out
// (a favorites folder that could not be made does not count).
Outcome ensureInstalled(const QString &dataFolder);

} // namespace FirstStart
