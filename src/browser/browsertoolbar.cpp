#include "browsertoolbar.h"

#include "imagelist.h"

#include <QAction>
#include <QEvent>
#include <QToolButton>

namespace {
struct ButtonSpec {
    const char *key;
    const char *caption;  // nullptr: picture only
    const char *toolTip;  // nullptr: no tooltip at all
    const char *image;
};

constexpr ButtonSpec Buttons[] = {
    {"Back", "Back", "Back", "back.svg"},
    {"Forward", "Forward", "Forward", "forward.svg"},
    {"Stop", "Stop", "Stop", "stop.svg"},
    {"Refresh", "Refresh", "Refresh", "refresh.svg"},
    {"Home", "Home", "Home", "home.svg"},
    {"Print", "Print", "Print Web Page, If nothing happened, used Ctrl + P", "print.svg"},
    {"Search", "Search", "Search The Web", "search.svg"},
    {"StartPage", nullptr, "New Web Page", "startpage.svg"},
    {"Favorites", "Favorites", nullptr, "favorites.svg"},
    {"Question", "Question", nullptr, "question.svg"},
};

const char NoToolTipProperty[] = "pellistoNoToolTip";
} // namespace

BrowserToolBar::BrowserToolBar(const ImageList &images, QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setAutoFillBackground(true);

    for (const ButtonSpec &spec : Buttons) {
        const QString key = QString::fromLatin1(spec.key);
        auto *action = new QAction(images.icon(key), QString::fromLatin1(spec.caption), this);
        action->setObjectName(key);
        action->setData(key);
        if (spec.toolTip)
            action->setToolTip(QString::fromLatin1(spec.toolTip));
        addAction(action);

        QWidget *buttonWidget = widgetForAction(action);
        buttonWidget->setObjectName(key + QLatin1String("Button"));
        if (!spec.caption)
            buttonWidget->setAccessibleName(QString::fromLatin1(spec.toolTip));
        if (!spec.toolTip) {
            // A QAction without a tooltip shows its text as one; these buttons show none.
            buttonWidget->setProperty(NoToolTipProperty, true);
            buttonWidget->installEventFilter(this);
        }
    }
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

void BrowserToolBar::addImages(ImageList &images)
{
    for (const ButtonSpec &spec : Buttons) {
        images.add(QString::fromLatin1(spec.key),
                   QIcon(QStringLiteral(":/pellisto/browser/icons/") + QLatin1String(spec.image)));
    }
}

bool BrowserToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && watched->property(NoToolTipProperty).toBool())
        return true;
    return QToolBar::eventFilter(watched, event);
}
