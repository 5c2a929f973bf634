#pragma once

#include <QList>
#include <QWidget>

class ImageList;
class QAction;
class QToolButton;

// The browser window's toolbar: ten push buttons, each with an action whose objectName
// is the button's key ("Back", "Forward", ...). Commands tell the buttons apart by key,
// never by caption. The pictures come from the window's image list.
//
// The bar keeps the height the window gives it and wraps its buttons into rows, as the
// narrow restored window needs two: large pictures while one row holds every button,
// small ones once the buttons have to wrap.
class BrowserToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit BrowserToolBar(const ImageList &images, QWidget *parent = nullptr);

    // The button with that key (exact, case-sensitive), or nullptr.
    QAction *button(const QString &key) const;
    // The widget that shows an action of this bar, or nullptr.
    QToolButton *widgetForAction(const QAction *action) const;
    // Pixel size of the pictures as the bar is laid out now.
    int iconSize() const { return m_iconSize; }

    // Fills an image list with the pictures the buttons use, under the buttons' keys: the
    // desktop icon theme's where it has one, else the program's own.
    static void addImages(ImageList &images);

signals:
    // A button was clicked (or its action triggered otherwise).
    void actionTriggered(QAction *action);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrangeButtons();
    // Places the buttons in rows at this picture size; false when they need more
    // than one row.
    bool placeButtons(int iconSize);

    QList<QToolButton *> m_buttons;
    int m_iconSize = 0;
};
