#include "browsertoolbar.h"

#include "imagelist.h"

#include "components/accessiblerole.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QStringList>
#include <QToolButton>

#include <algorithm>

namespace {
struct ButtonDefinition {
    const char *key;
    const char *caption;   // nullptr: picture only
    const char *toolTip;   // nullptr: no tooltip at all
    const char *themeIcon; // the desktop's picture for it (freedesktop icon naming)
    const char *image;     // ours, where the desktop's theme has none
    const char *spoken;    // what a screen reader calls it; nullptr: the tooltip, else the caption
};

constexpr ButtonDefinition Buttons[] = {
    {"Back", "Back", "Back", "go-previous", "back.svg", nullptr},
    {"Forward", "Forward", "Forward", "go-next", "forward.svg", nullptr},
    {"Stop", "Stop", "Stop", "process-stop", "stop.svg", nullptr},
    {"Refresh", "Refresh", "Refresh", "view-refresh", "refresh.svg", nullptr},
    {"Home", "Home", "Home", "go-home", "home.svg", nullptr},
    {"Print", "Print", "Print Web Page, If nothing happened, used Ctrl + P", "document-print", "print.svg",
     "Print"},
    {"Search", "Search", "Search The Web", "system-search", "search.svg", nullptr},
    {"StartPage", nullptr, "New Web Page", "window-new", "startpage.svg", nullptr},
    {"Favorites", "Favorites", nullptr, "bookmark-new", "favorites.svg", nullptr},
    {"Question", "Question", nullptr, "help-contents", "question.svg", "Help"},
};

const char NoToolTipProperty[] = "pellistoNoToolTip";
constexpr int LargeIcons = 32;
constexpr int SmallIcons = 16;
constexpr int Margin = 2;
} // namespace

BrowserToolBar::BrowserToolBar(const ImageList &images, QWidget *parent) : QWidget(parent)
{
    AccessibleRole::set(this, QAccessible::ToolBar);
    setAutoFillBackground(true);

    for (const ButtonDefinition &definition : Buttons) {
        const QString key = QString::fromLatin1(definition.key);
        auto *action = new QAction(images.icon(key), QString::fromLatin1(definition.caption), this);
        action->setObjectName(key);
        action->setData(key);
        if (definition.toolTip)
            action->setToolTip(QString::fromLatin1(definition.toolTip));
        addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { emit actionTriggered(action); });

        auto *buttonWidget = new QToolButton(this);
        buttonWidget->setObjectName(key + QLatin1String("Button"));
        buttonWidget->setDefaultAction(action);
        buttonWidget->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        buttonWidget->setAutoRaise(true);
        // Tab reaches the buttons and Space presses them; a click leaves the focus where it
        // was (in the page).
        buttonWidget->setFocusPolicy(Qt::TabFocus);
        // A screen reader names a button by its tooltip, which says more than the caption,
        // unless that reads oddly aloud.
        const char *spoken = definition.spoken   ? definition.spoken
                             : definition.toolTip ? definition.toolTip
                                                  : definition.caption;
        buttonWidget->setAccessibleName(QString::fromLatin1(spoken).trimmed());
        if (!definition.toolTip) {
            // A QAction without a tooltip shows its text as one; these buttons show none.
            buttonWidget->setProperty(NoToolTipProperty, true);
            buttonWidget->installEventFilter(this);
        }
        m_buttons.append(buttonWidget);
    }
    arrangeButtons();
}

QAction *BrowserToolBar::button(const QString &key) const
{
    const QList<QAction *> all = actions();
    for (QAction *action : all) {
        if (action->objectName() == key)
            return action;
    }
    return nullptr;
}

QToolButton *BrowserToolBar::widgetForAction(const QAction *action) const
{
    for (QToolButton *buttonWidget : m_buttons) {
        if (buttonWidget->defaultAction() == action)
            return buttonWidget;
    }
    return nullptr;
}

namespace {
// The pictures of every window's buttons, made once for the icon theme in force. Icons
// made afresh for each window would each draw their pictures again, and Qt's pixmap cache
// would keep every window's drawings until it is full.
struct SharedPictures
{
    QString themeName;
    QStringList themeSearchPaths;
    QList<QIcon> icons; // in the order of Buttons
};

SharedPictures &sharedPictures()
{
    static SharedPictures pictures;
    return pictures;
}

// Icons must not outlive the application whose pixmaps they hold.
void releaseSharedPictures()
{
    sharedPictures().icons.clear();
}

const QList<QIcon> &buttonPictures()
{
    SharedPictures &pictures = sharedPictures();
    if (!pictures.icons.isEmpty() && pictures.themeName == QIcon::themeName()
        && pictures.themeSearchPaths == QIcon::themeSearchPaths())
        return pictures.icons;
    if (pictures.icons.isEmpty())
        qAddPostRoutine(releaseSharedPictures);
    pictures.themeName = QIcon::themeName();
    pictures.themeSearchPaths = QIcon::themeSearchPaths();
    pictures.icons.clear();
    for (const ButtonDefinition &definition : Buttons) {
        const QIcon ours(QStringLiteral(":/pellisto/browser/icons/") + QLatin1String(definition.image));
        pictures.icons.append(QIcon::fromTheme(QString::fromLatin1(definition.themeIcon), ours));
    }
    return pictures.icons;
}
} // namespace

void BrowserToolBar::addImages(ImageList &images)
{
    const QList<QIcon> &pictures = buttonPictures();
    for (qsizetype i = 0; i < pictures.size(); ++i)
        images.add(QString::fromLatin1(Buttons[i].key), pictures.at(i));
}

void BrowserToolBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeButtons();
}

void BrowserToolBar::arrangeButtons()
{
    if (!placeButtons(LargeIcons))
        placeButtons(SmallIcons);
}

bool BrowserToolBar::placeButtons(int iconSize)
{
    m_iconSize = iconSize;
    int buttonHeight = 0;
    for (QToolButton *buttonWidget : std::as_const(m_buttons)) {
        buttonWidget->setIconSize(QSize(iconSize, iconSize));
        buttonHeight = std::max(buttonHeight, buttonWidget->sizeHint().height());
    }

    int x = Margin;
    int rows = 1;
    QList<QRect> places;
    for (QToolButton *buttonWidget : std::as_const(m_buttons)) {
        const int buttonWidth = buttonWidget->sizeHint().width();
        if (x > Margin && x + buttonWidth > width() - Margin) {
            x = Margin;
            ++rows;
        }
        places.append(QRect(x, 0, buttonWidth, buttonHeight).translated(0, (rows - 1) * buttonHeight));
        x += buttonWidth;
    }
    if (rows > 1 && iconSize != SmallIcons)
        return false;

    // Rows share the bar's fixed height, giving up some padding if need be; rows that
    // still do not fit are cut off below. What is left over is split above and below.
    const int tightest = iconSize + fontMetrics().height() + 2;
    const int rowHeight = std::clamp(height() / rows, std::min(tightest, buttonHeight), buttonHeight);
    const int top = std::max(0, (height() - rows * rowHeight) / 2);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRect place = places.at(i);
        const int row = place.y() / buttonHeight;
        m_buttons.at(i)->setGeometry(place.x(), top + row * rowHeight, place.width(), rowHeight);
    }
    return rows == 1;
}

bool BrowserToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched->property(NoToolTipProperty).toBool())
        return true;
    return QWidget::eventFilter(watched, event);
}
