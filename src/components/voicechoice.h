#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// Which language reads a page, when the user chose no voice.
namespace VoiceChoice {

// Of the engine's languages: the page's language (its region first), else the user's
// language (the same way); else the C locale (the engine's own default).
// pageLanguage is as the page declares it ("de", "en-GB", "pt_BR"), empty when it does not.
QLocale pick(const QList<QLocale> &locales, const QString &pageLanguage, const QLocale &userLocale);

} // namespace VoiceChoice
