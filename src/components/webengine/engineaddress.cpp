#include "engineaddress.h"

#include "platform/drivemapping.h"

namespace EngineAddress {

namespace {
const QString MailScheme = QStringLiteral("mailto:");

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
} // namespace

Target resolve(const QString &address)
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

    if (DriveMapping::isDriveAddress(trimmed)) {
        const QUrl url = DriveMapping::driveAddressToUrl(trimmed);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        return {Kind::Page, url};
    }

    const QUrl url = QUrl::fromUserInput(trimmed);
    if (!url.isValid() || !isPageScheme(url.scheme()))
        return {};
    if ((url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && url.host().isEmpty())
        return {};
    return {Kind::Page, url};
}

} // namespace EngineAddress
