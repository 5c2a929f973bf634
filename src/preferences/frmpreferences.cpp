#include "frmpreferences.h"

#include "components/accessiblerole.h"
#include "components/pageaddressfile.h"
#include "components/richtextbox.h"
#include "platform/drivemapping.h"
#include "platform/makersettings.h"
#include "platform/programpaths.h"
#include "platform/programstarter.h"
#include "platform/singleinstance.h"
#include "platform/topmost.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
SingleInstance<Frmpreferences> s_preferences;

const QString Caption = QStringLiteral("Zarneth Preferences");
} // namespace

const QStringList Frmpreferences::InternetOptionsCommandLines = {
    QStringLiteral("C:\\Winnt\\system32\\Control.exe inetcpl.cpl"),
    QStringLiteral("D:\\Winnt\\system32\\Control.exe inetcpl.cpl"),
    QStringLiteral("E:\\Winnt\\system32\\Control.exe inetcpl.cpl"),
    QStringLiteral("C:\\WINDOWS\\Control.exe  c:\\windows\\system\\inetcpl.cpl"),
    QStringLiteral("C:\\WINDOWS\\Control.exe  c:\\windows\\system32\\inetcpl.cpl"),
    QStringLiteral("D:\\WINDOWS\\Control.exe  c:\\windows\\system32\\inetcpl.cpl"),
    QStringLiteral("E:\\WINDOWS\\Control.exe  c:\\windows\\system32\\inetcpl.cpl"),
};

Frmpreferences *Frmpreferences::instance()
{
    if (Frmpreferences *window = s_preferences.existing())
        return window;
    Frmpreferences *window = s_preferences.adopt(new Frmpreferences);
    window->Form_Load();
    return window;
}

Frmpreferences *Frmpreferences::existing() { return s_preferences.existing(); }

void Frmpreferences::showPreferences()
{
    Frmpreferences *window = instance();
    if (!window->m_shownBefore) {
        window->m_shownBefore = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                                    screen->availableGeometry()));
    }
    window->show();
    window->raise();
    window->activateWindow();
}

QString Frmpreferences::suggestedPageAddress()
{
    return QStringLiteral("http://") + MakerSettings::host() + QStringLiteral("/seniorcitizen/");
}

// A fixed tool window with a close box only, kept out of the task bar; no owner.
Frmpreferences::Frmpreferences(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frmpreferences"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    // A window of its own that asks for something: a screen reader announces it as a dialog.
    AccessibleRole::set(this, QAccessible::Dialog);
    setFixedSize(Twips::toPixels(7185, 2625));
    createControls();
}

Frmpreferences::~Frmpreferences() = default;

void Frmpreferences::createControls()
{
    Label1 = addLabel("Label1", QStringLiteral("Select Default Search Page:"), 120, 120, 2775, 255);

    RichTextBox5 = new RichTextBox(this);
    RichTextBox5->setObjectName(QStringLiteral("RichTextBox5"));
    RichTextBox5->setUserEditable(true);
    RichTextBox5->Move(120, 480, 5895, 375);
    Command14 = addButton("Command14", QStringLiteral("OK"), 6120, 480, 495, 375);
    Command15 = addButton("Command15", QStringLiteral("?"), 6720, 480, 375, 375);

    Label5 = addLabel("Label5", QStringLiteral("Select Default Home Page:"), 120, 960, 1935, 255);

    RichTextBox10 = new RichTextBox(this);
    RichTextBox10->setObjectName(QStringLiteral("RichTextBox10"));
    RichTextBox10->setUserEditable(true);
    RichTextBox10->Move(120, 1200, 5895, 375);
    Command11 = addButton("Command11", QStringLiteral("OK"), 6120, 1200, 495, 375);
    Command12 = addButton("Command12", QStringLiteral("?"), 6720, 1200, 375, 375);

    Command10 = addButton("Command10", QStringLiteral("Done!"), 120, 1680, 6975, 375);
    Comman17 = addButton("Comman17", QStringLiteral("Internet Options"), 120, 2160, 6975, 375);

    // Each row's box is named by its heading; its "OK" and "?" buttons say which page
    // they act on, as the captions alone are the same in both rows.
    Label1->setBuddy(RichTextBox5);
    Label5->setBuddy(RichTextBox10);
    RichTextBox5->setAccessibleName(QStringLiteral("Default Search Page"));
    RichTextBox10->setAccessibleName(QStringLiteral("Default Home Page"));
    Command14->setAccessibleName(QStringLiteral("OK: save the search page"));
    Command15->setAccessibleName(QStringLiteral("Suggest a search page"));
    Command11->setAccessibleName(QStringLiteral("OK: save the home page"));
    Command12->setAccessibleName(QStringLiteral("Suggest a home page"));
    Comman17->setAccessibleDescription(QStringLiteral("Opens the system's Internet options"));

    connect(Command14, &QPushButton::clicked, this, &Frmpreferences::Command14_Click);
    connect(Command15, &QPushButton::clicked, this, &Frmpreferences::Command15_Click);
    connect(Command11, &QPushButton::clicked, this, &Frmpreferences::Command11_Click);
    connect(Command12, &QPushButton::clicked, this, &Frmpreferences::Command12_Click);
    connect(Command10, &QPushButton::clicked, this, &Frmpreferences::Command10_Click);
    connect(Comman17, &QPushButton::clicked, this, &Frmpreferences::Comman17_Click);
}

// The width was chosen for the Windows font of its time; a wider font must not cut the
// caption short.
QLabel *Frmpreferences::addLabel(const char *name, const QString &caption, double left, double top,
                                 double width, double height)
{
    auto *label = new QLabel(caption, this);
    label->setObjectName(QString::fromLatin1(name));
    QRect place = Twips::toPixels(left, top, width, height);
    place.setWidth(qMax(place.width(), label->sizeHint().width()));
    label->setGeometry(place);
    return label;
}

QPushButton *Frmpreferences::addButton(const char *name, const QString &caption, double left,
                                       double top, double width, double height)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    // Not a dialog: Enter presses no button.
    button->setAutoDefault(false);
    button->setGeometry(Twips::toPixels(left, top, width, height));
    return button;
}

void Frmpreferences::Form_Load()
{
    RichTextBox10->setText(QString());
    RichTextBox5->setText(QString());
    Topmost::apply(this);
}

void Frmpreferences::Command14_Click() { savePageAddress(RichTextBox5, ProgramPaths::SearchPageFile); }

void Frmpreferences::Command15_Click() { RichTextBox5->setText(suggestedPageAddress()); }

void Frmpreferences::Command11_Click() { savePageAddress(RichTextBox10, ProgramPaths::StartPageFile); }

void Frmpreferences::Command12_Click() { RichTextBox10->setText(suggestedPageAddress()); }

void Frmpreferences::Command10_Click() { close(); }

// Every command line whose program exists is started, even after one has opened the
// options; the others are skipped without a word.
void Frmpreferences::Comman17_Click()
{
    for (const QString &commandLine : InternetOptionsCommandLines)
        ProgramStarter::startCommandLine(commandLine);
}

// The box keeps its text either way, so a failed save can be tried again. A failure is
// told: keeping silent would let the user believe the new page was kept.
void Frmpreferences::savePageAddress(const RichTextBox *box, const QString &pageFile)
{
    const QString reason = PageAddressFile::write(pageFile, box->Text());
    if (reason.isEmpty())
        return;
    QString file = DriveMapping::toHostPath(pageFile);
    if (file.isEmpty())
        file = pageFile;
    auto *message = new QMessageBox(QMessageBox::Warning, Caption,
                                    QStringLiteral("The page address could not be saved in %1.\n\n%2")
                                        .arg(file, reason),
                                    QMessageBox::Ok, this);
    message->setObjectName(QStringLiteral("saveFailedMessage"));
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->open();
}

// The boxes make the views that take their focus when they are first shown, which puts
// the views last in the Tab order: Tab goes along the rows instead, each box before its
// buttons, starting in the first box. The focus shows from the start, not only once Tab has
// been pressed.
void Frmpreferences::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const auto field = [](RichTextBox *box) { return box->focusProxy() ? box->focusProxy() : box; };
    const QList<QWidget *> order = {field(RichTextBox5), Command14, Command15, field(RichTextBox10),
                                    Command11, Command12, Command10, Comman17};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
    order.first()->setFocus(Qt::TabFocusReason);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void Frmpreferences::closeEvent(QCloseEvent *event)
{
    // The next use loads a new window, even before this one is deleted.
    s_preferences.release(this);
    event->accept();
}
