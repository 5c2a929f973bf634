#include "frminternetshortcut.h"

#include "favoritesfile.h"
#include "internetshortcut.h"

#include "components/accessiblerole.h"
#include "platform/drivemapping.h"
#include "platform/programpaths.h"
#include "platform/shellfolder.h"
#include "platform/singleinstance.h"
#include "platform/topmost.h"
#include "platform/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {
SingleInstance<frminternetshortcut> s_window;

const QString Caption = QStringLiteral("Add To Olvane And Internet Explorer Favorites");
const QString FileNameCharacters = QStringLiteral("\\/:*?\"<>|");

QFont fontOf(const QString &family, double pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// What the user must fix before anything can be saved; "" when both fields will do.
// Each file takes its name from the description, and the shortcut file holds the address
// on one line.
QString refusal(const QString &address, const QString &description)
{
    if (address.isEmpty() && description.isEmpty())
        return QStringLiteral("Enter an Internet address and a description, then save.");
    if (address.isEmpty())
        return QStringLiteral("Enter an Internet address, then save.");
    if (description.isEmpty())
        return QStringLiteral("Enter a description, then save.");
    if (hasControlCharacter(address))
        return QStringLiteral(
            "The address holds a line break or another control character: remove it, then save.");
    for (QChar c : description) {
        if (FileNameCharacters.contains(c))
            return QStringLiteral(
                       "A file name cannot hold the character %1: remove it from the description, then "
                       "save.")
                .arg(c);
    }
    if (hasControlCharacter(description))
        return QStringLiteral(
            "The description holds a line break or another control character: remove it, then save.");
    return {};
}

// Windows rounds each difference to a whole number (halves to even), then halves it
// dropping the remainder.
int centred(double screenTwips, double windowTwips)
{
    return int(std::nearbyint(screenTwips - windowTwips)) / 2;
}
} // namespace

frminternetshortcut *frminternetshortcut::instance()
{
    if (frminternetshortcut *window = s_window.existing())
        return window;
    frminternetshortcut *window = s_window.adopt(new frminternetshortcut);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    window->Form_Load();
    return window;
}

frminternetshortcut *frminternetshortcut::existing() { return s_window.existing(); }

void frminternetshortcut::showWindow()
{
    frminternetshortcut *window = instance();
    if (!window->isVisible())
        window->show();
    window->raise();
    window->activateWindow();
}

frminternetshortcut::frminternetshortcut()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frminternetshortcut"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    // A window of its own that asks for something: a screen reader announces it as a dialog.
    AccessibleRole::set(this, QAccessible::Dialog);
    setFont(fontOf(QStringLiteral(".VnTime"), 12));
    setFixedSize(Twips::toPixels(10005, 2235));
    createControls();
}

frminternetshortcut::~frminternetshortcut() { s_window.release(this); }

void frminternetshortcut::createControls()
{
    // Created in tab order: the save button first.
    Command1 = new QPushButton(QStringLiteral("Save To Olvane and Internet Explorer Favorites Now"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips::toPixels(2400, 1680, 7575, 495));

    const QFont fieldFont = fontOf(QStringLiteral("MS Sans Serif"), 8.25);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(fieldFont);
    Text1->setGeometry(Twips::toPixels(120, 480, 9735, 285));

    Text2 = new QLineEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFont(fieldFont);
    Text2->setGeometry(Twips::toPixels(120, 1200, 9735, 285));

    Command2 = new QPushButton(QStringLiteral("Cancel and Close"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(Twips::toPixels(120, 1680, 2175, 495));

    for (QPushButton *button : {Command1, Command2}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    setTabOrder(Command1, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command2);

    Label1 = new QLabel(QStringLiteral("Save As or Enter Internet Address Below"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::toPixels(120, 120, 4695, 255));

    Label2 = new QLabel(QStringLiteral("Save As or Enter Description Below"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Twips::toPixels(120, 840, 5055, 255));

    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Text1->setAccessibleName(QStringLiteral("Internet Address"));
    Text1->setAccessibleDescription(Label1->text());
    Text2->setAccessibleName(QStringLiteral("Description"));
    Text2->setAccessibleDescription(Label2->text());

    // The layout was measured for .VnTime; a wider or taller stand-in font would cut the
    // labels off.
    for (QLabel *label : {Label1, Label2})
        label->resize(qMin(qMax(label->width(), label->sizeHint().width()), width() - label->x()),
                      qMax(label->height(), label->sizeHint().height()));

    // textEdited comes from the user only, never from setText.
    connect(Text1, &QLineEdit::textEdited, this, [this] { m_addressEdited = true; });
    connect(Text2, &QLineEdit::textEdited, this, [this] { m_descriptionEdited = true; });
    connect(Command1, &QPushButton::clicked, this, &frminternetshortcut::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frminternetshortcut::Command2_Click);
}

void frminternetshortcut::Form_Load()
{
    // Centred on the screen.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        const QSize outer = frameGeometry().size();
        move(area.x()
                 + Twips::toPixelsX(
                     centred(Twips::fromPixelsX(area.width()), Twips::fromPixelsX(outer.width()))),
             area.y()
                 + Twips::toPixelsY(
                     centred(Twips::fromPixelsY(area.height()), Twips::fromPixelsY(outer.height()))));
    }
    // Kept above the other windows, with the focus on Save.
    Topmost::apply(this);
    Command1->setFocus();
    // The focus shows from the start, not only once Tab has been pressed.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void frminternetshortcut::followPageAddress(const QString &address)
{
    if (m_addressEdited)
        return;
    Text1->setText(address);
}

void frminternetshortcut::followPageTitle(const QString &title)
{
    if (!m_descriptionEdited)
        Text2->setText(title);
}

QString frminternetshortcut::GetSpecialFolderPath(int folder) const { return ShellFolder::path(folder); }

void frminternetshortcut::Command1_Click()
{
    const QString address = Text1->text();
    const QString description = Text2->text();
    if (const QString problem = refusal(address, description); !problem.isEmpty()) {
        showMessage(problem, false);
        return;
    }
    // Both files are attempted, whatever becomes of the first.
    QStringList failures;
    failures << saveShortcutFile(address, description);
    // The favorites file names the address the user sees, edited or not, so both files
    // of a favorite name the same page.
    failures << FavoritesFile::write(ProgramPaths::FavoritesFilesFolder + description + QStringLiteral(".favorites"),
                                     address);
    failures.removeAll(QString());
    if (!failures.isEmpty()) {
        showMessage(QStringLiteral("The favorite was not saved in full:\n\n%1\n\nSave again once this is put "
                                   "right, or cancel.")
                        .arg(failures.join(QLatin1Char('\n'))),
                    true);
        return;
    }
    close();
}

QString frminternetshortcut::saveShortcutFile(const QString &address, const QString &description) const
{
    const QString name = description + QStringLiteral(".url");
    const QString folder = GetSpecialFolderPath(ShellFolder::Favorites);
    if (folder.isEmpty()) {
        // Never the root folder, which an empty folder name would give.
        const QString windowsFolder = ShellFolder::windowsPath(ShellFolder::Favorites);
        return windowsFolder.isEmpty()
                   ? QStringLiteral("%1: the favorites folder cannot be found, as the login name is unknown.")
                         .arg(name)
                   : QStringLiteral("%1: the favorites folder %2 does not exist.")
                         .arg(name, DriveMapping::toHostPath(windowsFolder));
    }
    return InternetShortcut::write(folder + QLatin1Char('/') + name, address);
}

void frminternetshortcut::showMessage(const QString &text, bool failure)
{
    auto *box = new QMessageBox(failure ? QMessageBox::Warning : QMessageBox::Information, Caption, text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("SaveMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Back to the fields once the message is read: some window managers leave a tool
    // window without the focus when its message closes.
    connect(box, &QMessageBox::finished, this, [this] {
        raise();
        activateWindow();
    });
    box->open();
}

void frminternetshortcut::Command2_Click() { close(); }

void frminternetshortcut::closeEvent(QCloseEvent *event)
{
    // Closed is not loaded: the next use makes a fresh window with empty fields.
    s_window.release(this);
    event->accept();
}
