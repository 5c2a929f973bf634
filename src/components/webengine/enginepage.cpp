#include "enginepage.h"

#include "engineconnection.h"
#include "enginedialogs.h"
#include "enginepagemessages.h"
#include "platform/runningqt.h"
#include "platform/textsize.h"

#include <QCoreApplication>
#include <QAuthenticator>
#include <QTimer>
#include <QVersionNumber>
#include <QWebEngineCertificateError>
#include <QWebEngineSettings>
#include <QWidget>

namespace {
// Asked for by a newer engine (Qt 6.8) than the headers the program is compiled against,
// which end at DesktopAudioVideoCapture: the page's own reading of the clipboard, and the
// list of the fonts installed.
const int ClipboardReadWrite = QWebEnginePage::DesktopAudioVideoCapture + 1;
const int LocalFontsAccess = QWebEnginePage::DesktopAudioVideoCapture + 2;

QString featureName(QWebEnginePage::Feature feature)
{
    if (feature == ClipboardReadWrite)
        return QObject::tr("your clipboard");
    if (feature == LocalFontsAccess)
        return QObject::tr("the fonts installed on your computer");
    switch (feature) {
    case QWebEnginePage::Geolocation: return QObject::tr("your location");
    case QWebEnginePage::MediaAudioCapture: return QObject::tr("your microphone");
    case QWebEnginePage::MediaVideoCapture: return QObject::tr("your camera");
    case QWebEnginePage::MediaAudioVideoCapture: return QObject::tr("your camera and microphone");
    case QWebEnginePage::Notifications: return QObject::tr("desktop notifications");
    case QWebEnginePage::MouseLock: return QObject::tr("the mouse pointer");
    case QWebEnginePage::DesktopVideoCapture: return QObject::tr("your screen");
    case QWebEnginePage::DesktopAudioVideoCapture: return QObject::tr("your screen and sound");
    }
    return QObject::tr("a device");
}
} // namespace

EnginePage::EnginePage(QWebEngineProfile *profile, QWidget *dialogParent)
    : QWebEnginePage(profile, dialogParent),
      m_dialogParent(dialogParent),
      m_messages(new EnginePageMessages(dialogParent, this)),
      m_connection(new EngineConnection(this))
{
    connect(this, &QWebEnginePage::loadStarted, m_messages, &EnginePageMessages::pageNavigated);
    connect(this, &QWebEnginePage::certificateError, this, &EnginePage::handleCertificateError);
    connect(this, &QWebEnginePage::authenticationRequired, this, &EnginePage::handleAuthentication);
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            &EnginePage::handleProxyAuthentication);
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &EnginePage::handlePermission);
    applyTextSize();
}

void EnginePage::applyTextSize()
{
    const TextSize::FontSizes sizes = TextSize::fontSizes(TextSize::current());
    QWebEngineSettings *own = settings();
    // Set only on a change: each set lays the page out again.
    const auto set = [own](QWebEngineSettings::FontSize which, int size) {
        if (own->fontSize(which) != size)
            own->setFontSize(which, size);
    };
    set(QWebEngineSettings::DefaultFontSize, sizes.defaultSize);
    set(QWebEngineSettings::DefaultFixedFontSize, sizes.defaultFixedSize);
    set(QWebEngineSettings::MinimumFontSize, sizes.minimumSize);
    set(QWebEngineSettings::MinimumLogicalFontSize, sizes.minimumLogicalSize);
}

// A page already on screen keeps its layout while the user reads it; the text size chosen
// since counts from its next document on (a link, a reload, back and forward).
bool EnginePage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame)
        applyTextSize();
    // An address the user sent the window to is a new page whose messages show again, even
    // while the last page still loads (the engine then reports no new load start). A page's
    // own navigations count only once they start loading, so that no script can undo the
    // user's choice to stop its messages.
    if (isMainFrame && type == NavigationTypeTyped)
        m_messages->pageNavigated();
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void EnginePage::handleCertificateError(const QWebEngineCertificateError &error)
{
    QWebEngineCertificateError pending = error;
    if (!pending.isOverridable()) {
        pending.rejectCertificate();
        return;
    }
    // The engine waits for the answer; the question is asked outside its callback.
    pending.defer();
    QTimer::singleShot(0, this, [this, pending]() mutable {
        const bool accepted = EngineDialogs::askCertificate(m_dialogParent, pending.url(), pending.description());
        m_connection->certificateAnswered(pending, accepted);
        if (accepted)
            pending.acceptCertificate();
        else
            pending.rejectCertificate();
    });
}

void EnginePage::handleAuthentication(const QUrl &url, QAuthenticator *authenticator)
{
    // A null authenticator tells the engine that the user declined.
    if (!EngineDialogs::askCredentials(m_dialogParent, url, authenticator->realm(), authenticator))
        *authenticator = QAuthenticator();
}

void EnginePage::handleProxyAuthentication(const QUrl &url, QAuthenticator *authenticator,
                                           const QString &proxyHost)
{
    QUrl proxy = url;
    proxy.setHost(proxyHost);
    handleAuthentication(proxy, authenticator);
}

void EnginePage::handlePermission(const QUrl &origin, QWebEnginePage::Feature feature)
{
    QTimer::singleShot(0, this, [this, origin, feature] {
        const bool allowed = EngineDialogs::askPermission(m_dialogParent, origin, featureName(feature));
        setFeaturePermission(origin, feature,
                             allowed ? PermissionGrantedByUser : PermissionDeniedByUser);
        // An answer is for the request it was asked for. An engine that keeps answers for the
        // profile would give it to every later request of the site without asking: it is
        // forgotten once the page has it.
        if (RunningQt::profileKeepsPermissions(RunningQt::version()))
            QTimer::singleShot(0, this, [this, origin, feature] { setFeaturePermission(origin, feature, PermissionUnknown); });
    });
}

void EnginePage::dispose()
{
    // Then the page goes with its view, its parent.
    if (m_messages->showing() == 0)
        return;
    // The engine's call that waits for the answer still runs below us: the page must
    // outlive it, apart from its view.
    m_disposed = true;
    setParent(nullptr);
    m_messages->endAll();
}

void EnginePage::deleteWhenDisposed()
{
    // Runs as the engine's call returns, from the loop that called it.
    if (m_disposed && m_messages->showing() == 0)
        deleteLater();
}

void EnginePage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    m_messages->ask(EnginePageMessages::Kind::Alert, securityOrigin, msg);
    deleteWhenDisposed();
}

bool EnginePage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    // The engine asks its leave-page question through here, in its own words.
    const bool leave = msg == QCoreApplication::translate(
            "QWebEnginePage",
            "Are you sure you want to leave this page? Changes that you made may not be saved.");
    const bool accepted = m_messages->ask(leave ? EnginePageMessages::Kind::Leave
                                                : EnginePageMessages::Kind::Confirm,
                                          securityOrigin, msg);
    deleteWhenDisposed();
    return accepted && !m_disposed;
}

bool EnginePage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                                  const QString &defaultValue, QString *result)
{
    QString text = defaultValue;
    const bool accepted = m_messages->ask(EnginePageMessages::Kind::Prompt, securityOrigin, msg, &text);
    if (accepted && result)
        *result = text;
    deleteWhenDisposed();
    return accepted && !m_disposed;
}
