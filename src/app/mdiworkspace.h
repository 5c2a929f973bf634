#pragma once

#include <QMdiArea>

// The main window's work area: the workspace colour with a faint fixed picture over
// it, and the two tiling arrangements of the Window menu.
class MdiWorkspace : public QMdiArea
{
    Q_OBJECT
public:
    explicit MdiWorkspace(QWidget *parent = nullptr);

    // One above another, each as wide as the work area.
    void tileHorizontally();
    // Side by side, each as high as the work area.
    void tileVertically();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintBackground();
    void tile(Qt::Orientation stacking);
};
