#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (the desktop ending its session, a system shutting down, `kill`) reaches the
// program as a signal on its own thread, so that it ends as after File > Exit, with
// what it keeps written, instead of being cut off where it stood. One object a program.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

    bool received() const { return m_received; }

signals:
    void arrived();

private:
    void read();

    QSocketNotifier *m_notifier = nullptr;
    bool m_received = false;
};
