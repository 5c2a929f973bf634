#pragma once

#include <QObject>
#include <QTimer>

// Text cursors stop blinking once the user has left the keyboard and mouse alone for a
// while, as on GTK desktops (gtk-cursor-blink-timeout). A window that holds the web
// engine's view is recomposed as a whole for every repaint of any of its controls, so a
// cursor blinking in an idle address box kept the program busy. The cursor stays shown,
// and a key, an input method or a click starts the blinking again at once.
//
// It acts for the whole application while it lives; only one may live at a time.
class CursorRest : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultRestMs = 10000;

    explicit CursorRest(int restMs = DefaultRestMs, QObject *parent = nullptr);
    ~CursorRest() override;

    bool isResting() const { return m_resting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rest();
    void wake();

    QTimer m_rest;
    int m_flashTime = 0;   // the blinking interval to return to
    bool m_resting = false;
};
