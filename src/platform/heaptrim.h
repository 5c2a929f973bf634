#pragma once

#include <QObject>
#include <QTimer>

// Hands the heap's free memory back to the system once the program has been quiet for a
// while after some work (a page loaded, a window closed or put to rest). The allocator
// keeps what such work freed for later use, in pieces spread through the heap that it
// never returns by itself: some half a MiB for every browser window opened.
class HeapTrim : public QObject
{
    Q_OBJECT
public:
    // The one of this process (of this module, in a loaded module), owned by the
    // application object; nullptr without one.
    static HeapTrim *instance();

    // Work was done: trims once nothing more came for the quiet period.
    void afterWork();
    void setQuietPeriod(int ms) { m_quiet.setInterval(ms); }

    // Trims at once; returns whether any memory went back.
    static bool now();

signals:
    void trimmed(bool released);

private:
    explicit HeapTrim(QObject *parent);

    QTimer m_quiet;
};
