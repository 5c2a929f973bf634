/*
 * Builds the start-up splash window and hands over to the main window when it is dismissed. The
 * constructor lays out the labels and logo and starts a single-shot timer, while showSplash
 * centres the window and puts it on screen. Work that needs fonts or the icon waits in
 * finishOnScreen until the window is exposed. A typed key, a left click on bare Frame1 or the
 * timer running out all end in closeAndShowMain, which closes the splash and then shows the frame.
 */
#include "frmsplash.h"
#include "startuptrace.h"

#include "appresources.h"
#include "frmmain.h"
#include "platform/makersettings.h"
#include "platform/singleinstance.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSvgWidget>
#include <QTimer>

namespace {
SingleInstance<frmsplash> s_splash;

// Takes points as a double because the labels use fractional sizes such as 15.75 and 8.25, which
// the integer setPointSize could not hold.
QFont fontOf(const char *family, double points, bool bold = false)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}
} // namespace

// Constructing the splash also starts its timer, so a first call here begins the countdown to the
// main window even if showSplash is never called.
frmsplash *frmsplash::instance()
{
    if (frmsplash *splash = s_splash.existing())
        return splash;
    return s_splash.adopt(new frmsplash);
}

frmsplash *frmsplash::existing() { return s_splash.existing(); }

frmsplash::frmsplash(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    AppResources::load();
    setObjectName(QStringLiteral("frmsplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Frameless, so the window draws its own fixed dialog border.
    setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    setFixedSize(Twips::toPixels(9120, 4125));
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("Zarneth Pellisto"));
    // Must follow setFrameStyle: buildControls reads contentsRect, whose top left corner depends
    // on the width of the border.
    buildControls();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    // Counted in milliseconds from construction, not from the moment the window appears: 3.5
    // seconds.
    m_timer1->setInterval(3500);
    connect(m_timer1, &QTimer::timeout, this, &frmsplash::Timer1_Timer);
    m_timer1->start();
}

void frmsplash::buildControls()
{
    // The layout's places are relative to the inside of the window's border.
    const QPoint inside = contentsRect().topLeft();

    m_frame1 = new QFrame(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_frame1->setGeometry(Twips::toPixels(120, 0, 8880, 4050).translated(inside));
    // Frame1 is a plain QFrame, so its clicks are caught in this window's eventFilter rather than
    // in a subclass.
    m_frame1->installEventFilter(this);

    auto *logo = new QSvgWidget(QStringLiteral(":/pellisto/logo.svg"), m_frame1);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(Twips::toPixels(120, 315, 2775, 3585));
    // As with the labels, a click on the logo stays there and does not dismiss the splash.
    logo->setAttribute(Qt::WA_NoMousePropagation);

    addLabel("lblProductName", QStringLiteral("Zarneth Pellisto"), fontOf("Arial", 15.75, true),
             3120, 240, 2520, 360, true);
    addLabel("lblPlatform", QStringLiteral("32-Bit For Windows 95, 98, NT and WIN 2000"),
             fontOf("Arial", 9.75), 3120, 600, 3960, 240, true);
    m_lblCopyright[0] = addLabel("lblCopyright0",
                                 QStringLiteral("Copyright \u00a9 1999-2000 Zarneth. All rights reserved."),
                                 fontOf("Arial", 8.25), 3120, 1320, 5775, 255, false);
    m_lblCopyright[1] = addLabel("lblCopyright1",
                                 QStringLiteral("Written by the Zarneth Pellisto development team"),
                                 fontOf("Arial", 8.25), 3120, 1560, 5775, 255, false);
    addLabel("Label1", QStringLiteral("Free Forever!"), fontOf("MS Sans Serif", 13.5),
             3120, 2040, 3255, 495, false);
    m_lblCopyright[3] = addLabel("lblCopyright3",
                                 QStringLiteral("E-mail: %1").arg(MakerSettings::mailbox()),
                                 fontOf("Arial", 8.25), 3120, 2880, 4695, 255, false);
    m_lblCopyright[2] = addLabel("lblCopyright2",
                                 QStringLiteral("Web: http://%1/").arg(MakerSettings::host()),
                                 fontOf("Arial", 8.25), 3120, 3120, 4695, 255, false);
    QLabel *version = addLabel("lblVersion", QStringLiteral("Version 2.00"), fontOf("Arial", 9.75),
                               3120, 3600, 1095, 240, true);
    version->setAlignment(Qt::AlignRight | Qt::AlignTop);
}

// May be called repeatedly: the first call creates the label, later ones find it by object name
// and only replace its text.
void frmsplash::showEngineVersions(const QString &versions)
{
    auto *engine = m_frame1->findChild<QLabel *>(QStringLiteral("lblEngine"));
    if (!engine) {
        // Right of the version, down to the frame's bottom: two lines of small text.
        engine = addLabel("lblEngine", QString(), fontOf("Arial", 8.25), 4335, 3600, 4425, 420, false);
        engine->setTextFormat(Qt::PlainText);
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        engine->show();
    }
    engine->setText(versions);
}

// Places are in twips relative to Frame1. With sizedToText the given size is provisional, and
// finishOnScreen later shrinks or grows the label to fit its text.
QLabel *frmsplash::addLabel(const char *name, const QString &text, const QFont &font, double left,
                            double top, double width, double height, bool sizedToText)
{
    auto *label = new QLabel(text, m_frame1);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(Twips::toPixels(left, top, width, height));
    if (sizedToText)
        m_sizedToText.append(label);
    // A click on a label is the label's own: it must not reach Frame1 and close the window.
    label->setAttribute(Qt::WA_NoMousePropagation);
    return label;
}

QLabel *frmsplash::lblCopyright(int index) const
{
    // An index outside 0 to 3 gives nullptr, so callers must check the result.
    return index >= 0 && index < 4 ? m_lblCopyright[index] : nullptr;
}

void frmsplash::showSplash()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Centres on the primary screen's full geometry; with no screen, the position is left to
        // the window system.
        QRect place(QPoint(0, 0), size());
        place.moveCenter(screen->geometry().center());
        move(place.topLeft());
    }
    // What the first frame needs before it is painted, but not before the window is on
    // screen, waits for that: measuring the labels' text opens the font database (some
    // 15 ms at start), and the icon is drawn at six sizes for the window manager.
    winId();
    StartupTrace::whenExposed(this, [this] { finishOnScreen(); });
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void frmsplash::finishOnScreen()
{
    for (QLabel *label : std::as_const(m_sizedToText))
        label->adjustSize();
    // Emptied so that a further call would not resize the labels again.
    m_sizedToText.clear();
    setWindowIcon(QIcon(QStringLiteral(":/pellisto/pellisto.svg")));
}

void frmsplash::keyPressEvent(QKeyEvent *event)
{
    // Only keys that type a character (Enter, Escape and Backspace among them) count.
    if (event->text().isEmpty()) {
        QFrame::keyPressEvent(event);
        return;
    }
    Form_KeyPress();
}

bool frmsplash::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame1) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Pressing another button while the left one is held resets this, so the later left
            // release is no longer a click.
            m_framePressed = mouse->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A press on the frame that is dragged outside before release does not count.
            const bool click = m_framePressed && mouse->button() == Qt::LeftButton
                               && m_frame1->rect().contains(mouse->position().toPoint());
            m_framePressed = false;
            if (click) {
                Frame1_Click();
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void frmsplash::Form_KeyPress() { closeAndShowMain(); }

void frmsplash::Frame1_Click() { closeAndShowMain(); }

void frmsplash::Timer1_Timer() { closeAndShowMain(); }

void frmsplash::closeAndShowMain()
{
    // Closing deletes the window and its timer, so no second trigger follows.
    m_timer1->stop();
    // WA_DeleteOnClose defers the deletion to the event loop, so returning through eventFilter or
    // keyPressEvent afterwards is still valid.
    close();
    StartupTrace::mark("splash-closed");
    frmMain::showFrame();
}
