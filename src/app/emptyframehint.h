#pragma once

#include <QLabel>

class QMdiArea;

// A short hint in the middle of the work area while it holds no window: how to open a
// browser window, how to get one back, and where the help is. It goes as soon as a
// window opens and comes back when the last one has closed.
class EmptyFrameHint : public QLabel
{
    Q_OBJECT
public:
    explicit EmptyFrameHint(QMdiArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *m_viewport; // the work area's, whose child this is
};
