#include "engineaddress.h"

#include "platform/drivemapping.h"
#include "platform/searchtemplate.h"

#include <QRegularExpression>

namespace EngineAddress {

namespace {
const QString MailScheme = QStringLiteral("mailto:");

// The engine drops a longer address without a word and stays loading for ever.
constexpr qsizetype MaxEncodedLength = 2 * 1024 * 1024;

// Schemes the engine shows itself. Anything else would be passed on by the engine to some
// desktop handler, which a typed address must never trigger.
bool isPageScheme(const QString &scheme)
{
    static const QStringList schemes = {
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("about"), QStringLiteral("data"), QStringLiteral("view-source"),
    };
    return schemes.contains(scheme);
}

// A scheme named at the start: "http://..." or one of ours with its colon ("about:blank",
// "mailto:..."); "localhost:8080" names a port, not a scheme.
bool namesScheme(const QString &text)
{
    static const QRegularExpression explicitScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (explicitScheme.match(text).hasMatch())
        return true;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString scheme = text.left(colon).toLower();
    return isPageScheme(scheme) || scheme == QLatin1String("mailto")
            || scheme == QLatin1String("javascript");
}
} // namespace

bool isSearchText(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || namesScheme(trimmed) || DriveMapping::isDriveAddress(trimmed))
        return false;
    // Host paths, and IPv6 hosts in brackets.
    if (trimmed.startsWith(QLatin1Char('/')) || trimmed.startsWith(QLatin1Char('~'))
        || trimmed.startsWith(QLatin1Char('[')))
        return false;
    // Nobody types control characters: such text is no search either.
    bool blank = false;
    for (const QChar c : trimmed) {
        if (c.category() == QChar::Other_Control && !c.isSpace())
            return false;
        blank = blank || c.isSpace();
    }
    if (blank)
        return true;
    static const QRegularExpression hostEnd(QStringLiteral("[/?#]"));
    QString host = trimmed.left(trimmed.indexOf(hostEnd)); // all of it when there is no end
    host = host.mid(host.lastIndexOf(QLatin1Char('@')) + 1); // user@host
    static const QRegularExpression port(QStringLiteral(":[0-9]+$"));
    if (port.match(host).hasMatch())
        return false;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return false;
    // A dot inside the host: one only at its end ends a sentence ("weather.").
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return !host.contains(QLatin1Char('.'));
}

QUrl searchUrl(const QString &searchTemplate, const QString &words)
{
    if (!SearchTemplate::isUsable(searchTemplate))
        return {};
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(words.trimmed()));
    return QUrl(QString(searchTemplate).replace(QLatin1String("%s"), encoded), QUrl::StrictMode);
}

Target resolve(const QString &address, const QString &searchTemplate)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};

    if (trimmed.startsWith(MailScheme, Qt::CaseInsensitive)) {
        const QString recipient = trimmed.mid(MailScheme.size()).trimmed();
        const QUrl url(MailScheme + recipient, QUrl::TolerantMode);
        if (recipient.isEmpty() || !url.isValid())
            return {};
        return {Kind::Desktop, url};
    }

    if (!searchTemplate.isEmpty() && isSearchText(trimmed)) {
        const QUrl url = searchUrl(searchTemplate, trimmed);
        if (url.isValid() && url.toEncoded().size() <= MaxEncodedLength)
            return {Kind::Page, url};
        return {};
    }

    if (DriveMapping::isDriveAddress(trimmed)) {
        const QUrl url = DriveMapping::driveAddressToUrl(trimmed);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        return {Kind::Page, url};
    }

    // An address with its scheme written out is read as it stands: QUrl::fromUserInput
    // would put "http://" before one it cannot parse ("http://http//a b").
    static const QRegularExpression explicitScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QUrl url = explicitScheme.match(trimmed).hasMatch() ? QUrl(trimmed, QUrl::TolerantMode)
                                                              : QUrl::fromUserInput(trimmed);
    if (!url.isValid() || !isPageScheme(url.scheme()))
        return {};
    if ((url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && url.host().isEmpty())
        return {};
    if (url.toEncoded().size() > MaxEncodedLength)
        return {};
    return {Kind::Page, url};
}

} // namespace EngineAddress
