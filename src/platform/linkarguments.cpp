#include "linkarguments.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace LinkArguments {

namespace {
bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A host name typed without a scheme has labels joined by dots ("example.com"), or is
// localhost; a lone word is more likely a file name that does not exist.
bool looksLikeHost(const QString &host)
{
    static const QRegularExpression dotted(QStringLiteral(
            "^[a-z0-9]([a-z0-9-]*[a-z0-9])?(\\.[a-z0-9]([a-z0-9-]*[a-z0-9])?)+$"));
    return dotted.match(host).hasMatch() || host == QLatin1String("localhost");
}

QString refusal(const QString &argument, const char *reason)
{
    // Only the start of a very long argument is repeated back.
    const QString shown = argument.size() > 200 ? argument.left(200) + QStringLiteral("...") : argument;
    return QStringLiteral("pellisto: %1: %2").arg(shown, QString::fromLatin1(reason));
}

// The address an argument stands for, or the reason it stands for none.
QUrl addressOf(const QString &argument, const QString &workingDirectory, const char **reason)
{
    // "localhost:8080" is a host and a port, not a scheme.
    static const QRegularExpression withScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    const QString path = QDir(workingDirectory).absoluteFilePath(argument);
    if (!withScheme.match(argument).hasMatch() || QFileInfo(path).isFile()) {
        if (QFileInfo(path).isFile())
            return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        const QUrl typed = QUrl::fromUserInput(argument);
        if (typed.isValid() && isWebScheme(typed.scheme()) && looksLikeHost(typed.host(QUrl::FullyEncoded)))
            return typed;
        *reason = "no such file, and not a web address";
        return {};
    }
    const QUrl url(argument, QUrl::StrictMode);
    if (!url.isValid()) {
        *reason = "not a valid address";
        return {};
    }
    if (!usable(url)) {
        *reason = url.isLocalFile() ? "no such file"
                : isWebScheme(url.scheme()) ? "not a usable address"
                                            : "only http, https and file addresses are opened";
        return {};
    }
    return url;
}
} // namespace

bool usable(const QUrl &address)
{
    if (!address.isValid() || address.toEncoded().size() > MaxAddressBytes)
        return false;
    if (isWebScheme(address.scheme()))
        return !address.host().isEmpty();
    if (address.isLocalFile())
        return QFileInfo(address.toLocalFile()).isFile();
    return false;
}

Reading read(const QStringList &arguments, const QString &workingDirectory)
{
    Reading reading;
    bool options = true;
    for (const QString &argument : arguments) {
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && argument.startsWith(QLatin1Char('-')))
            continue;
        if (argument.trimmed().isEmpty()) {
            reading.refusals << QStringLiteral("pellisto: an empty argument is not an address");
            continue;
        }
        if (argument.toUtf8().size() > MaxAddressBytes) {
            reading.refusals << refusal(argument, "too long for an address");
            continue;
        }
        const char *reason = nullptr;
        const QUrl url = addressOf(argument, workingDirectory, &reason);
        if (url.isEmpty() || !usable(url))
            reading.refusals << refusal(argument, reason ? reason : "not a usable address");
        else
            reading.addresses << url;
    }
    return reading;
}

} // namespace LinkArguments
