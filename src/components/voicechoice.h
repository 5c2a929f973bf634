#pragma once

#include "speechengine.h"

#include <QList>
#include <QLocale>
#include <QString>

// Which voice reads a page.
namespace VoiceChoice {

// The voice the user chose when the engine has it; else one of the page's language (its
// region first), else one of the user's language; else empty (the engine's own default).
// pageLanguage is as the page declares it ("de", "en-GB", "pt_BR"), empty when it does not.
QString pick(const QList<SpeechEngine::Voice> &voices, const QString &chosen, const QString &pageLanguage,
             const QLocale &userLocale);

} // namespace VoiceChoice
