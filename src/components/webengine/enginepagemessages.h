#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QDialog;
class QWidget;

// The messages a page's scripts show (alert, confirm, prompt, the leave-page question).
// Each belongs to the page's window: it stands in front of that window and blocks only the
// page, while the other windows, the menus and the frame keep working; it waits for its
// answer with the events running, so the page waits and nothing else does.
//
// A page that shows one message hard after another can be stopped: from the second
// message that follows the last one's end within a short time, the message offers to
// stop the page's messages; chosen, its later messages are answered as dismissed (the
// leave-page question as "leave") until the page navigates.
class EnginePageMessages : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Alert, Confirm, Prompt, Leave };

    // view: the page's view, in front of whose window the messages show; may be null
    // (then every message is answered as dismissed).
    explicit EnginePageMessages(QWidget *view, QObject *parent = nullptr);
    ~EnginePageMessages() override;

    // Shows a message and returns whether the user accepted it; for a prompt, *text holds
    // the default answer on entry and the user's answer on return.
    bool ask(Kind kind, const QUrl &origin, const QString &message, QString *text = nullptr);
    // The page navigated: its messages show again.
    void pageNavigated();
    // Ends the messages showing, as dismissed (the page's window closes).
    void endAll();
    int showing() const { return m_showing; }
    bool silenced() const { return m_silenced; }

    // How soon after the last message's end a message counts as one more of a run.
    static constexpr int RunGapMs = 3000;

private:
    QPointer<QWidget> m_view;
    QList<QPointer<QDialog>> m_open;
    QElapsedTimer m_sinceLastEnd;
    int m_showing = 0;
    bool m_silenced = false;
};
