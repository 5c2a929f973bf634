/*
 * Chooses the reading language by matching the page's declared language, then the user's, against
 * what the engine offers.
 */
#include "voicechoice.h"

namespace {
QLocale match(const QList<QLocale> &locales, const QLocale &wanted)
{
    // The C locale doubles as "no match", which pick() tests for; QLocale also yields it for a
    // name it cannot parse, so such a page falls back to the user's language.
    if (wanted.language() == QLocale::C || wanted.language() == QLocale::AnyLanguage)
        return QLocale::c();
    for (const QLocale &locale : locales) {
        if (locale.language() == wanted.language() && locale.territory() == wanted.territory())
            return locale;
    }
    for (const QLocale &locale : locales) {
        if (locale.language() == wanted.language())
            return locale;
    }
    return QLocale::c();
}
} // namespace

QLocale VoiceChoice::pick(const QList<QLocale> &locales, const QString &pageLanguage, const QLocale &userLocale)
{
    const QString trimmed = pageLanguage.trimmed();
    if (!trimmed.isEmpty()) {
        const QLocale page = match(locales, QLocale(trimmed));
        if (page.language() != QLocale::C)
            return page;
    }
    return match(locales, userLocale);
}
