#pragma once

#include <QByteArray>

// What the desktop gave a start of the program to end its launch feedback (the busy
// cursor, the launcher's spinner): the X11 startup notification id (DESKTOP_STARTUP_ID)
// and the Wayland activation token (XDG_ACTIVATION_TOKEN). A start that hands over to
// the running program passes it along, so the running program ends that feedback.
class LaunchToken
{
public:
    // The longest token taken; the desktops' tokens are far shorter.
    static constexpr qsizetype MaxBytes = 512;

    LaunchToken() = default;
    LaunchToken(QByteArray startupId, QByteArray activationToken);

    // Read from this process's environment; call before Qt's platform takes the id out
    // of it. A value that is not acceptable() is left out.
    static LaunchToken fromEnvironment();

    // A token is printable ASCII without spaces, quotes or backslashes, and not longer
    // than MaxBytes: it travels as one line and ends up in an X11 message unquoted.
    static bool acceptable(const QByteArray &token);

    QByteArray startupId() const { return m_startupId; }
    QByteArray activationToken() const { return m_activationToken; }
    bool isEmpty() const { return m_startupId.isEmpty() && m_activationToken.isEmpty(); }

    bool operator==(const LaunchToken &other) const
    {
        return m_startupId == other.m_startupId && m_activationToken == other.m_activationToken;
    }

private:
    QByteArray m_startupId;
    QByteArray m_activationToken;
};
