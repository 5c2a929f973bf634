/*
 * Reads the search address from the settings and falls back to Default unless the trimmed value
 * passes isUsable.
 */
#include "searchtemplate.h"

#include "programsettings.h"

#include <QUrl>

namespace SearchTemplate {

bool isUsable(const QString &queryTemplate)
{
    if (!queryTemplate.contains(QLatin1String("%s")))
        return false;
    // An x stands in for the typed words, because %s is not valid percent-encoding and strict
    // parsing would refuse it.
    const QUrl url(QString(queryTemplate).replace(QLatin1String("%s"), QLatin1String("x")),
                   QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
            && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QString from(const ProgramSettings &settings)
{
    const QString stored = settings.value(Key).toString().trimmed();
    return isUsable(stored) ? stored : Default;
}

QString current() { return from(ProgramSettings()); }

} // namespace SearchTemplate
