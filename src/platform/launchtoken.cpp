/*
 * Checks the two tokens separately, so an unacceptable one becomes empty while the other is kept.
 */
#include "launchtoken.h"

#include <QtGlobal>

#include <utility>

LaunchToken::LaunchToken(QByteArray startupId, QByteArray activationToken)
    : m_startupId(acceptable(startupId) ? std::move(startupId) : QByteArray()),
      m_activationToken(acceptable(activationToken) ? std::move(activationToken) : QByteArray())
{
}

LaunchToken LaunchToken::fromEnvironment()
{
    return LaunchToken(qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN"));
}

bool LaunchToken::acceptable(const QByteArray &token)
{
    if (token.isEmpty() || token.size() > MaxBytes)
        return false;
    for (const char c : token) {
        // Bytes from 0x80 up fail too: as negative values where char is signed, as values above
        // '~' elsewhere.
        if (c <= ' ' || c > '~' || c == '"' || c == '\\')
            return false;
    }
    return true;
}
