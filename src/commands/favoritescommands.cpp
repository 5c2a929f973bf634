#include "favoritescommands.h"

#include "commandhost.h"

#include "browser/frmbrowser.h"
#include "browser/mainframe.h"
#include "favorites/favoritesfile.h"
#include "favorites/internetshortcut.h"
#include "platform/linkarguments.h"
#include "platform/wholefile.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

#include <optional>

const QString FavoritesCommands::FavoritesFilter = QStringLiteral(
    "Zarneth Favorites *.favorites|*.favorites");
const QString FavoritesCommands::ShortcutFilter = QStringLiteral("Internet Shortcut *.url|*.url");
const QString FavoritesCommands::LocalPageFilter = QStringLiteral(
    "HTML *.html|*.html|HTM *.htm|*.htm|Text *.txt|*.txt|Doc *.doc|*.doc|GIF *.gif|*.gif|JPEG *.jpeg|*.jpeg|"
    "RTF *.rtf|*.rtf|All Files (*.*)|*.*|");

namespace {

// Why an address from a file is not one to load, or "" when it is: the rules of a typed
// address, which only these schemes (or a Windows path, or a host without a scheme) pass,
// no longer than the engine takes.
QString refusalOf(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("it holds no address");
    if (trimmed.toUtf8().size() > LinkArguments::MaxAddressBytes
        || QUrl::fromUserInput(trimmed).toEncoded().size() > LinkArguments::MaxAddressBytes)
        return QStringLiteral("its address is longer than 2 MiB");
    static const QRegularExpression windowsPath(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?![0-9])"));
    const QRegularExpressionMatch match = scheme.match(trimmed);
    if (windowsPath.match(trimmed).hasMatch() || !match.hasMatch())
        return {};
    static const QStringList schemes = {
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("about"), QStringLiteral("data"), QStringLiteral("view-source"),
        QStringLiteral("mailto"),
    };
    if (!schemes.contains(match.captured(1).toLower()))
        return QStringLiteral("%1: addresses are not opened").arg(match.captured(1));
    return {};
}

// Places the address on the clipboard and sends the window there: busy timer, Navigate.
void launch(frmBrowser *window, const QString &address)
{
    QGuiApplication::clipboard()->setText(address);
    window->navigationRequest(address, {});
}

} // namespace

FavoritesCommands::FavoritesCommands(CommandHost &host, QObject *parent) : QObject(parent), m_host(host) { }

void FavoritesCommands::refuse(const QString &file, const QString &why)
{
    QMessageBox::warning(m_host.messageParent(), QStringLiteral("Pellisto"),
                         QStringLiteral("%1 is not opened: %2.").arg(QDir::toNativeSeparators(file), why));
}

void FavoritesCommands::mnufavoriteszarnethfavorites_Click()
{
    const QString file = m_host.askForFile(FavoritesFilter);
    frmBrowser *window = m_host.activeBrowser();
    if (file.isEmpty() || !window)
        return;
    const std::optional<QString> text = FavoritesFile::read(file);
    if (!text) {
        refuse(file, QStringLiteral("it cannot be read, or is larger than 64 MiB"));
        return;
    }
    const QString address = FavoritesFile::address(*text);
    const QString why = refusalOf(address);
    if (!why.isEmpty()) {
        refuse(file, why);
        return;
    }
    launch(window, address);
}

void FavoritesCommands::mnufileopenfavorites_Click()
{
    const QString file = m_host.askForFile(ShortcutFilter);
    if (file.isEmpty())
        return;
    launchShortcut(file, nullptr);
}

void FavoritesCommands::launchShortcut(const QString &file, MainFrame *frame)
{
    // Far larger than any shortcut: not read.
    const std::optional<QByteArray> content = WholeFile::read(file, InternetShortcut::MaxFileSize);
    if (!content) {
        refuse(file, QStringLiteral("it cannot be read, or is larger than 64 MiB"));
        return;
    }
    // The maker's word processor reads the last launched shortcut there. A copy that
    // cannot be made (no such program installed) skips only the copy.
    InternetShortcut::writeCopy(*content);
    const QString address = InternetShortcut::address(*content);
    if (!m_host.activeBrowser() && !frame)
        return;
    const QString why = address.isEmpty()
            ? QStringLiteral("it has no URL in an [InternetShortcut] section")
            : refusalOf(address);
    if (!why.isEmpty()) {
        refuse(file, why);
        return;
    }
    // A window made for the address skips its start page: the address is what it shows.
    frmBrowser *window = m_host.activeBrowser();
    if (!window)
        window = frame->newPageWindow();
    if (window)
        launch(window, address);
}

void FavoritesCommands::mnufileopenweblocaldrivewebpage_Click()
{
    const QString address = m_host.askForFile(LocalPageFilter);
    if (address.isEmpty())
        return;
    if (frmBrowser *window = m_host.activeBrowser())
        window->navigationRequest(address, {});
}
