#pragma once

#include "components/webbrowser.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

// A web browser component for tests: it records what it is asked to do, answers with
// values the test sets, and raises each of the component's events when the test says so.
class FakeWebBrowser : public WebBrowser
{
    Q_OBJECT
public:
    enum Operation { OpNavigate, OpGoBack, OpGoForward, OpRefresh, OpStop, OpExecWB, OpSetFocus };

    explicit FakeWebBrowser(QWidget *parent = nullptr);

    bool Navigate(const QString &address) override;
    bool GoBack() override;
    bool GoForward() override;
    bool Refresh() override;
    bool Stop() override;
    bool ExecWB(ExecCommand command, ExecOption option) override;
    bool SetFocus() override;

    QString LocationName() const override { return m_locationName; }
    QString LocationURL() const override { return m_locationURL; }
    bool Busy() const override { return m_busy; }
    double zoomFactor() const override { return m_zoomFactor; }
    // Rests at once as far as it is let (a page that may go all the way).
    void setRestLimit(Rest limit) override
    {
        m_restLimit = limit;
        setRest(limit);
    }
    Rest rest() const override { return m_rest; }
    Rest restLimit() const { return m_restLimit; }
    // As the engine's page changes its state by itself; restChanged follows a change.
    void setRest(Rest rest)
    {
        if (rest == m_rest)
            return;
        m_rest = rest;
        emit restChanged(rest);
    }
    // Answers on the next turn of the event loop with the paragraphs the test set, in
    // parts of two.
    bool readableText(int first, std::function<void(const ReadableText &)> answer) override;
    void setReadableText(const QStringList &paragraphs) { m_readable = paragraphs; }
    void setSelectionMenuActions(const QList<QAction *> &actions) override { m_selectionActions = actions; }
    QList<QAction *> selectionMenuActions() const { return m_selectionActions; }

    // What was asked, in order.
    QStringList navigatedAddresses() const { return m_navigated; }
    QList<QPair<int, int>> execWBCalls() const { return m_execWB; }
    int callCount(Operation operation) const { return m_calls.value(operation); }
    // Every call, in order, as its name ("Navigate", "GoBack", ..., "ExecWB", "SetFocus").
    QStringList callLog() const { return m_log; }
    void clearCalls();

    // What the component answers. Operations succeed unless told otherwise.
    void setResult(Operation operation, bool succeeds) { m_results[operation] = succeeds; }
    void setLocationName(const QString &name) { m_locationName = name; }
    void setLocationURL(const QString &url) { m_locationURL = url; }
    void setBusy(bool busy) { m_busy = busy; }
    void setZoomFactor(double factor) { m_zoomFactor = factor; }
    // As the real component: a successful Navigate, GoBack, GoForward or Refresh makes it
    // busy (and a successful Stop idle). Off by default.
    void setBusyOnNavigate(bool on) { m_busyOnNavigate = on; }

    // The component's events, raised now.
    void emitProgress(qint32 progress, qint32 progressMax);
    void emitStatusText(const QString &text);
    void emitTitle(const QString &title);
    void emitDownloadComplete();
    // LocationURL becomes url first, as it is when the real component reports it.
    void emitNavigateComplete(const QString &url);
    // A whole load as the real component reports it: busy, progress, new address and
    // name, title, done, idle.
    void completeLoad(const QString &url, const QString &title);
    // A page asks for a new window: returns the component the host gave for it (null
    // when none).
    WebBrowser *emitNewWindow();
    void emitWindowClosing();

private:
    bool record(Operation operation, const char *name);

    QString m_locationName;
    QString m_locationURL;
    bool m_busy = false;
    double m_zoomFactor = 1.0;
    Rest m_rest = Rest::Awake;
    Rest m_restLimit = Rest::Awake;
    bool m_busyOnNavigate = false;
    QStringList m_navigated;
    QList<QPair<int, int>> m_execWB;
    QHash<int, int> m_calls;
    QHash<int, bool> m_results;
    QStringList m_log;
    QStringList m_readable;
    QList<QAction *> m_selectionActions;
};
