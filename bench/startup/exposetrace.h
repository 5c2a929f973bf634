#pragma once

#include <QEvent>
#include <QObject>
#include <QWindow>
#include <chrono>
#include <cstdio>

// Prints "<label> <wall-clock ns>" when a window is first exposed on screen.
class ExposeTrace : public QObject
{
public:
    ExposeTrace(QWindow *window, const char *label) : QObject(window), m_label(label)
    {
        window->installEventFilter(this);
    }

    static void print(const char *label)
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%s %lld\n", label,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            print(m_label);
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    const char *m_label;
};
