#pragma once

#include <QString>

class ProgramSettings;

// The address that text typed into an address box is searched for with: a web address
// holding %s where the typed words go. Kept in the program's settings under Key; a missing
// or unusable value (not http or https, no %s) gives Default.
namespace SearchTemplate {

// DuckDuckGo: a well-known engine whose results need no account, no consent screen
// before the first search and no script to read, and which keeps no profile of the
// person searching.
inline const QString Default = QStringLiteral("https://duckduckgo.com/?q=%s");
inline const QString Key = QStringLiteral("searchTemplate");

QString from(const ProgramSettings &settings);
// From the settings file of this user, read now (a changed file counts at once).
QString current();
bool isUsable(const QString &queryTemplate);

} // namespace SearchTemplate
