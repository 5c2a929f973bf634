/*
 * Returns two strings that macros fix when the program is compiled.
 */
#include "makersettings.h"

namespace MakerSettings {
QString host() { return QStringLiteral(PELLISTO_MAKER_HOST); }
QString mailbox() { return QStringLiteral(PELLISTO_MAKER_MAILBOX); }
} // namespace MakerSettings
