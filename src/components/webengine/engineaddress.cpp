#include "engineaddress.h"

#include "platform/drivemapping.h"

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
