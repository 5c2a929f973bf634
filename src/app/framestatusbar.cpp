#include "framestatusbar.h"

#include "platform/twips.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QLocale>
#include <QTimer>

namespace {
struct PanelDesign {
    const char *name;
    const char *text;
    int widthTwips;
    // What a screen reader says the panel is: for a key panel, the key (its state
    // follows); else the panel's description beside its text.
    const char *spoken;
};

constexpr PanelDesign Panels[7] = {
    {"Panel1", "Ready", 3200, "Status"},    {"Panel2", "CAPS", 1440, "Caps Lock"},
    {"Panel3", "NUM", 1440, "Num Lock"},    {"Panel4", "INS", 1440, "Insert"},
    {"Panel5", "SCRL", 1440, "Scroll Lock"}, {"Panel6", "", 1440, "Time"},
    {"Panel7", "", 1440, "Date"},
};

// The panel numbers of the key-state panels.
int panelOf(LockKeys::Key key)
{
    switch (key) {
    case LockKeys::Caps: return FrameStatusBar::CapsPanel;
    case LockKeys::Num: return FrameStatusBar::NumPanel;
    case LockKeys::Insert: return FrameStatusBar::InsertPanel;
    case LockKeys::Scroll: return FrameStatusBar::ScrollPanel;
    }
    return 0;
}

// A little past the boundary, so the refresh never lands in the old minute.
constexpr int BoundaryMargin = 20;
} // namespace

FrameStatusBar::FrameStatusBar(LockKeys *lockKeys, QWidget *parent)
    : QStatusBar(parent), m_lockKeys(lockKeys ? lockKeys : new LockKeys(this))
{
    setObjectName(QStringLiteral("StatusBar1"));
    setMinimumHeight(Twips::toPixelsY(255));
    // The panels keep their widths and are cut off at a narrow window's edge instead of
    // holding the window wide or squeezing their texts: they sit on a strip without a
    // layout that may become as narrow as the window.
    m_strip = new QWidget(this);
    m_strip->setMinimumWidth(0);
    m_strip->installEventFilter(this);
    addWidget(m_strip, 1);
    // A message takes the panels' place. Qt hides them only when they are on screen at that
    // moment: a message given before the frame shows would be drawn over them.
    connect(this, &QStatusBar::messageChanged, m_strip,
            [this](const QString &message) { m_strip->setVisible(message.isEmpty()); });
    for (int i = 0; i < 7; ++i) {
        auto *label = new QLabel(QString::fromLatin1(Panels[i].text), m_strip);
        label->setObjectName(QString::fromLatin1(Panels[i].name));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        label->setIndent(3);
        // The key panels show their state by bold and dim text alone, so their names say it;
        // the others keep their text as their name.
        const bool keyPanel = i + 1 >= panelOf(LockKeys::Caps) && i + 1 <= panelOf(LockKeys::Scroll);
        if (!keyPanel)
            label->setAccessibleDescription(QString::fromLatin1(Panels[i].spoken));
        m_panels[i] = label;
    }
    fitPanels();

    for (LockKeys::Key key : {LockKeys::Caps, LockKeys::Num, LockKeys::Insert, LockKeys::Scroll})
        showKeyState(key, m_lockKeys->isOn(key));
    connect(m_lockKeys, &LockKeys::changed, this, &FrameStatusBar::showKeyState);

    m_clock = new QTimer(this);
    m_clock->setSingleShot(true);
    m_clock->setTimerType(Qt::PreciseTimer);
    connect(m_clock, &QTimer::timeout, this, &FrameStatusBar::updateClock);
    updateClock();
}

QLabel *FrameStatusBar::panel(int number) const
{
    return number >= 1 && number <= 7 ? m_panels[number - 1] : nullptr;
}

int FrameStatusBar::msecsToNextMinute(const QTime &now)
{
    const int intoMinute = now.second() * 1000 + now.msec();
    return 60000 - intoMinute + BoundaryMargin;
}

bool FrameStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_strip && event->type() == QEvent::Resize)
        placePanels();
    return QStatusBar::eventFilter(watched, event);
}

void FrameStatusBar::changeEvent(QEvent *event)
{
    QStatusBar::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_panels[6])
        fitPanels();
}

void FrameStatusBar::fitPanels()
{
    int stripHeight = 0;
    for (int i = 0; i < 7; ++i) {
        QLabel *label = m_panels[i];
        QFont font = label->font();
        font.setBold(true);
        const QFontMetrics metrics(font);
        const int room = 2 * label->frameWidth() + 2 * qMax(label->indent(), 0);
        label->setFixedWidth(qMax(Twips::toPixelsX(Panels[i].widthTwips),
                                  metrics.horizontalAdvance(label->text()) + room));
        stripHeight = qMax(stripHeight, label->sizeHint().height());
    }
    m_strip->setMinimumHeight(stripHeight);
    // 255 twips leave too little room for a sunken panel and its text: the bar grows to
    // what the panels need (always, once the text is enlarged), never below its design.
    setMinimumHeight(qMax(Twips::toPixelsY(255), sizeHint().height()));
    placePanels();
}

void FrameStatusBar::placePanels()
{
    int left = 0;
    for (QLabel *label : m_panels) {
        label->setGeometry(left, 0, label->width(), m_strip->height());
        left += label->width() + 2;
    }
}

QString FrameStatusBar::withoutSeconds(const QString &timeFormat)
{
    const auto isSeparator = [](QChar c) { return !c.isLetter() && c != QLatin1Char('\''); };
    QString result;
    bool quoted = false;
    bool leading = false; // a dropped field opened the format: its separator goes too
    for (int i = 0; i < timeFormat.size(); ++i) {
        const QChar c = timeFormat.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('s') || c == QLatin1Char('z'))) {
            // Drop the field with the separator that led to it.
            while (!result.isEmpty() && isSeparator(result.back()))
                result.chop(1);
            leading = result.isEmpty();
            continue;
        } else if (leading && !quoted && isSeparator(c)) {
            continue;
        }
        leading = false;
        result.append(c);
    }
    return result;
}

void FrameStatusBar::showKeyState(LockKeys::Key key, bool on)
{
    QLabel *label = panel(panelOf(key));
    if (!label)
        return;
    QFont font = label->font();
    font.setBold(on);
    label->setFont(font);
    // Off is drawn dim, as a disabled panel is, while the panel stays enabled: a screen
    // reader would read a disabled one as unavailable. Its name says the state.
    QPalette palette; // nothing set: the panel follows its parent's colours
    if (!on)
        palette.setColor(QPalette::WindowText, m_strip->palette().color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    const QString keyName = QString::fromLatin1(Panels[panelOf(key) - 1].spoken);
    label->setAccessibleName(on ? QStringLiteral("%1 on").arg(keyName) : QStringLiteral("%1 off").arg(keyName));
}

void FrameStatusBar::updateClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    panel(TimePanel)->setText(locale.toString(now.time(), withoutSeconds(locale.timeFormat(QLocale::ShortFormat))));
    panel(DatePanel)->setText(locale.toString(now.date(), QLocale::ShortFormat));
    fitPanels();
    m_clock->start(msecsToNextMinute(now.time()));
}
