#pragma once

#include <QString>

// The caption a browser window shows while its web browser is busy, as the user reads it.
inline const QString BusyCaption = QStringLiteral(
    "Please be patient...I am trying to look for this Address in the Internet/Intranet for you...");
