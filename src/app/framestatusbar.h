#pragma once

#include "platform/lockkeys.h"

#include <QStatusBar>

class QLabel;
class QTimer;

// The main window's status bar: a "Ready" panel, the key-state panels (bold
// while the key is on, dimmed while off) and the time and date in the system's format.
// It keeps its panels current by itself; the program never writes them.
class FrameStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    // lockKeys: where the key states come from; nullptr makes the bar its own.
    explicit FrameStatusBar(LockKeys *lockKeys = nullptr, QWidget *parent = nullptr);

    // The panels, numbered 1 to 7 from the left as their objectNames ("Panel1"...).
    enum Panel { StatusPanel = 1, CapsPanel, NumPanel, InsertPanel, ScrollPanel, TimePanel, DatePanel };
    // Panel number 1 to 7; nullptr for any other number.
    QLabel *panel(int number) const;
    // The timer that refreshes the time and date at each minute boundary.
    QTimer *clockTimer() const { return m_clock; }

    // A time format without its seconds: the clock changes once a minute.
    // "HH:mm:ss" becomes "HH:mm", "h:mm:ss AP" becomes "h:mm AP".
    static QString withoutSeconds(const QString &timeFormat);
    // Milliseconds from now until just past the next full minute.
    static int msecsToNextMinute(const QTime &now);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Each panel as wide as its design, or as its text (bold, the key panels' widest) at
    // the bar's font when that is wider; then placed.
    void fitPanels();
    void placePanels();
    void showKeyState(LockKeys::Key key, bool on);
    void updateClock();

    LockKeys *m_lockKeys = nullptr;
    QWidget *m_strip = nullptr;
    QLabel *m_panels[7] = {};
    QTimer *m_clock = nullptr;
};
