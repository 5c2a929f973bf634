/*
 * Replaces the browser component with a recorder. Each command notes itself through record(),
 * which also looks up the result the test chose, and any change of state or focus happens only
 * when that result is success. The emit functions raise the signals at once, and completeLoad()
 * strings them together in the order of a page load.
 */
#include "fakewebbrowser.h"

#include "components/readabletext.h"

#include <QTimer>

FakeWebBrowser::FakeWebBrowser(QWidget *parent) : WebBrowser(parent) {}

bool FakeWebBrowser::record(Operation operation, const char *name)
{
    ++m_calls[operation];
    m_log.append(QString::fromLatin1(name));
    return m_results.value(operation, true);
}

bool FakeWebBrowser::Navigate(const QString &address)
{
    m_navigated.append(address);
    const bool ok = record(OpNavigate, "Navigate");
    // No load starts here: the busy state lasts until Stop(), completeLoad() or setBusy(false)
    // ends it.
    if (ok && m_busyOnNavigate)
        m_busy = true;
    return ok;
}

bool FakeWebBrowser::GoBack()
{
    const bool ok = record(OpGoBack, "GoBack");
    if (ok && m_busyOnNavigate)
        m_busy = true;
    return ok;
}

bool FakeWebBrowser::GoForward()
{
    const bool ok = record(OpGoForward, "GoForward");
    if (ok && m_busyOnNavigate)
        m_busy = true;
    return ok;
}

bool FakeWebBrowser::Refresh()
{
    const bool ok = record(OpRefresh, "Refresh");
    if (ok && m_busyOnNavigate)
        m_busy = true;
    return ok;
}

bool FakeWebBrowser::Stop()
{
    const bool ok = record(OpStop, "Stop");
    if (ok && m_busyOnNavigate)
        m_busy = false;
    return ok;
}

bool FakeWebBrowser::ExecWB(ExecCommand command, ExecOption option)
{
    m_execWB.append({command, option});
    return record(OpExecWB, "ExecWB");
}

bool FakeWebBrowser::SetFocus()
{
    const bool ok = record(OpSetFocus, "SetFocus");
    if (ok)
        setFocus(Qt::OtherFocusReason);
    return ok;
}

void FakeWebBrowser::clearCalls()
{
    m_navigated.clear();
    m_execWB.clear();
    m_calls.clear();
    m_log.clear();
}

void FakeWebBrowser::emitProgress(qint32 progress, qint32 progressMax)
{
    emit ProgressChange(progress, progressMax);
}

void FakeWebBrowser::emitStatusText(const QString &text)
{
    emit StatusTextChange(text);
}

void FakeWebBrowser::emitTitle(const QString &title)
{
    emit TitleChange(title);
}

void FakeWebBrowser::emitDownloadComplete()
{
    emit DownloadComplete();
}

void FakeWebBrowser::emitNavigateComplete(const QString &url)
{
    m_locationURL = url;
    emit NavigateComplete2(url);
}

void FakeWebBrowser::completeLoad(const QString &url, const QString &title)
{
    m_busy = true;
    emitProgress(50, 100);
    // Set before the address is announced, so a slot of NavigateComplete2 already reads the new
    // name.
    m_locationName = title;
    emitNavigateComplete(url);
    emitTitle(title);
    emitProgress(100, 100);
    emitStatusText(QStringLiteral("Done"));
    // Idle before the last signal, so a slot of DownloadComplete finds Busy() false.
    m_busy = false;
    emitDownloadComplete();
}

WebBrowser *FakeWebBrowser::emitNewWindow()
{
    // Stays null unless a slot fills it in while the signal is being raised.
    WebBrowser *target = nullptr;
    emit NewWindow2(target);
    return target;
}

void FakeWebBrowser::emitWindowClosing()
{
    emit WindowClosing();
}

bool FakeWebBrowser::readableText(int first, std::function<void(const ReadableText &)> answer)
{
    ReadableText text;
    text.total = int(m_readable.size());
    text.first = first;
    // With five paragraphs, first = 4 yields just the fifth while total still says 5.
    text.paragraphs = m_readable.mid(first, 2);
    // The part is captured by value, so a later setReadableText() does not alter this answer. If
    // the browser is deleted first, the answer is not called.
    QTimer::singleShot(0, this, [text, answer = std::move(answer)] { answer(text); });
    return true;
}
