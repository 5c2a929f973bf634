#pragma once

#include <QPointer>
#include <QWidget>

// What every SingleInstance shares: the windows they hold now, oldest first.
class SingleInstanceBase
{
public:
    // Deletes every window a SingleInstance holds now, the newest first (a window that
    // closed and waits for its deletion is left to it). Between test cases, so that each
    // starts without such windows.
    static void deleteAll();

protected:
    static void hold(QWidget *window);
    static void letGo(const QWidget *window);
};

// The one window of a kind the program allows at a time: the frame, the splash window,
// the preferences, help and add-to-favorites windows. The window's class makes it and
// hands it over with adopt() before its load steps, so that they find it. The slot
// forgets the window when it is deleted, or when it closes and calls release(): the next
// use then makes a fresh window, even before the closed one is deleted.
template <class Window>
class SingleInstance : private SingleInstanceBase
{
public:
    // The window, else nullptr.
    Window *existing() const { return m_window; }

    Window *adopt(Window *window)
    {
        release(m_window);
        m_window = window;
        hold(window);
        return window;
    }

    // window closed; nothing happens when it is not the one held.
    void release(const Window *window)
    {
        if (!window || m_window != window)
            return;
        letGo(window);
        m_window = nullptr;
    }

private:
    QPointer<Window> m_window;
};
