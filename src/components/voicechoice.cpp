#include "voicechoice.h"

namespace {
QString ofLocale(const QList<SpeechEngine::Voice> &voices, const QLocale &locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    for (const SpeechEngine::Voice &voice : voices) {
        if (voice.locale.language() == locale.language() && voice.locale.territory() == locale.territory())
            return voice.name;
    }
    for (const SpeechEngine::Voice &voice : voices) {
        if (voice.locale.language() == locale.language())
            return voice.name;
    }
    return {};
}
} // namespace

QString VoiceChoice::pick(const QList<SpeechEngine::Voice> &voices, const QString &chosen,
                          const QString &pageLanguage, const QLocale &userLocale)
{
    if (!chosen.isEmpty()) {
        for (const SpeechEngine::Voice &voice : voices) {
            if (voice.name == chosen)
                return chosen;
        }
    }
    const QString trimmed = pageLanguage.trimmed();
    if (!trimmed.isEmpty()) {
        const QString voice = ofLocale(voices, QLocale(trimmed));
        if (!voice.isEmpty())
            return voice;
    }
    return ofLocale(voices, userLocale);
}
