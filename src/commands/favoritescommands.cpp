#include "favoritescommands.h"

#include "commandhost.h"

#include "browser/frmbrowser.h"
#include "browser/mainframe.h"
#include "components/commondialog.h"
#include "components/richtextbox.h"
#include "favorites/internetshortcut.h"
#include "platform/linkarguments.h"
#include "platform/wholefile.h"

#include <QClipboard>
#include <QComboBox>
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

// Where the first line of text with more than blanks on it starts and how long it is
// (without its line break); a length of 0 when there is none.
QPair<int, int> firstAddressLine(const QString &text)
{
    static const QRegularExpression line(QStringLiteral("[^\\r\\n]*"));
    qsizetype from = 0;
    while (from <= text.size()) {
        const QRegularExpressionMatch match = line.match(text, from);
        const qsizetype length = match.capturedLength();
        if (!match.captured().trimmed().isEmpty())
            return {int(from), int(length)};
        from += length;
        if (from >= text.size())
            break;
        // One line break: CR LF, LF or CR.
        from += text.mid(from, 2) == QLatin1String("\r\n") ? 2 : 1;
    }
    return {0, 0};
}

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
    QMessageBox::warning(m_host.ActiveForm(), QStringLiteral("Pellisto"),
                         QStringLiteral("%1 is not opened: %2.").arg(QDir::toNativeSeparators(file), why));
}

QString FavoritesCommands::askForFile(const QString &filter)
{
    CommonDialog *dialog = m_host.CMDialog1();
    dialog->setFileName(QString());
    dialog->setFilter(filter);
    dialog->ShowOpen();
    return dialog->FileName(); // empty when cancelled
}

void FavoritesCommands::mnufavoriteszarnethfavorites_Click()
{
    if (frmBrowser *window = m_host.activeBrowser())
        window->RichTextBox3->setText(QString());
    const QString file = askForFile(FavoritesFilter);
    frmBrowser *window = m_host.activeBrowser();
    if (file.isEmpty() || !window)
        return;
    RichTextBox *box = window->RichTextBox3;
    if (!box->LoadFile(file, RichTextBox::PlainText)) {
        refuse(file, QStringLiteral("it cannot be read, or is larger than 64 MiB"));
        return;
    }
    // A favorites file edited by hand may end with line breaks, or hold more lines: its
    // first line with an address on it is the address.
    const QPair<int, int> line = firstAddressLine(box->Text());
    box->setSelStart(line.first);
    box->setSelLength(line.second);
    const QString why = refusalOf(box->SelText());
    if (!why.isEmpty()) {
        refuse(file, why);
        return;
    }
    window->Combo3->setEditText(box->SelText());
    launch(window, window->Combo3->currentText());
}

void FavoritesCommands::mnufileopenfavorites_Click()
{
    const QString file = askForFile(ShortcutFilter);
    if (file.isEmpty())
        return;
    launchShortcut(file, nullptr);
}

void FavoritesCommands::launchShortcut(const QString &file, MainFrame *frame)
{
    // Far larger than any shortcut: not read.
    const std::optional<QByteArray> content = WholeFile::read(file, RichTextBox::MaxFileSize);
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
    const QString address = askForFile(LocalPageFilter);
    if (address.isEmpty())
        return;
    if (frmBrowser *window = m_host.activeBrowser())
        window->navigationRequest(address, {});
}
