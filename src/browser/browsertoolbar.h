#pragma once

#include <QToolBar>

class ImageList;

// The browser window's toolbar: ten push buttons, each an action whose objectName is
// the button's key ("Back", "Forward", ...). Commands tell the buttons apart by key,
// never by caption. The pictures come from the window's image list.
class BrowserToolBar : public QToolBar
{
    Q_OBJECT
public:
    BrowserToolBar(const ImageList &images, QWidget *parent = nullptr);

    // The button with that key (exact, case-sensitive), or nullptr.
    QAction *button(const QString &key) const;

    // Fills an image list with the pictures the buttons use, under the buttons' keys.
    static void addImages(ImageList &images);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
