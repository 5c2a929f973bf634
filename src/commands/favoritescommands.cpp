#include "favoritescommands.h"

#include "commandhost.h"

#include "browser/frmbrowser.h"
#include "components/commondialog.h"
#include "components/richtextbox.h"
#include "favorites/internetshortcut.h"
#include "platform/wholefile.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>

#include <optional>

const QString FavoritesCommands::FavoritesFilter = QStringLiteral(
    "Zarneth Favorites *.favorites|*.favorites");
const QString FavoritesCommands::ShortcutFilter = QStringLiteral("Internet Shortcut *.url|*.url");
const QString FavoritesCommands::LocalPageFilter = QStringLiteral(
    "HTML *.html|*.html|HTM *.htm|*.htm|Text *.txt|*.txt|Doc *.doc|*.doc|GIF *.gif|*.gif|JPEG *.jpeg|*.jpeg|"
    "RTF *.rtf|*.rtf|All Files (*.*)|*.*|");

namespace {

// The length of text without the line breaks at its end.
int lengthWithoutFinalBreaks(const QString &text)
{
    qsizetype length = text.size();
    while (length > 0
           && (text.at(length - 1) == QLatin1Char('\r') || text.at(length - 1) == QLatin1Char('\n')))
        --length;
    return int(length);
}

// Places the address on the clipboard and sends the window there: busy timer, Navigate.
void launch(frmBrowser *window, const QString &address)
{
    QGuiApplication::clipboard()->setText(address);
    window->navigationRequest(address, {});
}

} // namespace

FavoritesCommands::FavoritesCommands(CommandHost &host, QObject *parent) : QObject(parent), m_host(host) { }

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
    box->LoadFile(file, RichTextBox::PlainText);
    // A favorites file edited by hand often ends with a line break; it is not part of the
    // address.
    const int length = lengthWithoutFinalBreaks(box->Text());
    if (length == 0)
        return;
    box->setSelStart(0);
    box->setSelLength(length);
    window->Combo3->setEditText(box->SelText());
    launch(window, window->Combo3->currentText());
}

void FavoritesCommands::mnufileopenfavorites_Click()
{
    const QString file = askForFile(ShortcutFilter);
    if (file.isEmpty())
        return;
    // Far larger than any shortcut: not read.
    const std::optional<QByteArray> content = WholeFile::read(file, RichTextBox::MaxFileSize);
    if (!content)
        return;
    // The maker's word processor reads the last launched shortcut there. A copy that
    // cannot be made (no such program installed) skips only the copy.
    InternetShortcut::writeCopy(*content);
    const QString address = InternetShortcut::address(*content);
    frmBrowser *window = m_host.activeBrowser();
    if (!window || address.isEmpty())
        return;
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
