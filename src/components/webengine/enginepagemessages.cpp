/*
 * Shows a page's script messages as dialogs and makes each look synchronous to the caller: ask()
 * disables the view, runs an event loop of its own until the dialog finishes or is destroyed, then
 * returns the answer. The time since the last end and the silenced flag carry over from one ask()
 * to the next, until pageNavigated() resets both. endAll() dismisses what is open, which lets the
 * waiting ask() calls return.
 */
#include "enginepagemessages.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString titleOf(EnginePageMessages::Kind kind, const QUrl &origin)
{
    // An address without a host, such as a file's, is shown whole.
    const QString site = origin.host().isEmpty() ? origin.toString() : origin.host();
    switch (kind) {
    case EnginePageMessages::Kind::Alert: return QObject::tr("JavaScript Alert - %1").arg(site);
    case EnginePageMessages::Kind::Confirm: return QObject::tr("JavaScript Confirm - %1").arg(site);
    case EnginePageMessages::Kind::Prompt: return QObject::tr("JavaScript Prompt - %1").arg(site);
    case EnginePageMessages::Kind::Leave: return QObject::tr("Leave Page - %1").arg(site);
    }
    return site;
}
} // namespace

EnginePageMessages::EnginePageMessages(QWidget *view, QObject *parent) : QObject(parent), m_view(view) {}

EnginePageMessages::~EnginePageMessages()
{
    endAll();
}

bool EnginePageMessages::ask(Kind kind, const QUrl &origin, const QString &message, QString *text)
{
    // Leave is answered true here, so a silenced page cannot hold the user back; the other kinds
    // get false and *text stays as it was.
    if (m_silenced || !m_view)
        return kind == Kind::Leave;
    // The timer is invalid until a first message has ended, so that one never offers the check
    // box. After it, a gap of 2999 ms counts as a run, 3000 ms does not.
    const bool inRun = m_sinceLastEnd.isValid() && m_sinceLastEnd.elapsed() < RunGapMs;

    // A dialog of the view's window, in front of it. Not of the view itself: the view is
    // disabled while it waits, and that would disable the dialog with it. It ends with
    // the view through endAll() (the page's dispose()).
    auto *dialog = new QDialog(m_view->window());
    dialog->setObjectName(QStringLiteral("pageMessage"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::NonModal);
    dialog->setWindowTitle(titleOf(kind, origin));
    auto *layout = new QVBoxLayout(dialog);
    auto *label = new QLabel(message, dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    QLineEdit *answer = nullptr;
    if (kind == Kind::Prompt) {
        answer = new QLineEdit(text ? *text : QString(), dialog);
        answer->setObjectName(QStringLiteral("answer"));
        layout->addWidget(answer);
    }
    QCheckBox *stop = nullptr;
    if (inRun) {
        stop = new QCheckBox(tr("Stop this page from showing more messages"), dialog);
        stop->setObjectName(QStringLiteral("stopMessages"));
        layout->addWidget(stop);
    }
    auto *buttons = new QDialogButtonBox(dialog);
    if (kind == Kind::Leave) {
        buttons->addButton(tr("Leave"), QDialogButtonBox::AcceptRole);
        buttons->addButton(tr("Stay"), QDialogButtonBox::RejectRole)->setDefault(true);
    } else {
        buttons->addButton(QDialogButtonBox::Ok);
        if (kind != Kind::Alert)
            buttons->addButton(QDialogButtonBox::Cancel);
    }
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    bool accepted = false;
    bool stopChosen = false;
    QString answered;
    QEventLoop loop;
    // The widgets are read here because the dialog deletes itself on closing. If it is destroyed
    // without finishing, accepted stays false: dismissed.
    connect(dialog, &QDialog::finished, &loop, [&](int result) {
        accepted = result == QDialog::Accepted;
        stopChosen = stop && stop->isChecked();
        if (answer)
            answered = answer->text();
        loop.quit();
    });
    // Gone with its window, or ended by endAll().
    connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);

    m_open << dialog;
    ++m_showing;
    // The view may be deleted while the loop runs, hence the guarded copy. This object must
    // survive the loop, since its members are used after it.
    QPointer<QWidget> view = m_view;
    view->setEnabled(false);
    dialog->show();
    loop.exec();
    --m_showing;
    // Messages can nest: when the inner of two ends, the count drops from 2 to 1 and the view
    // stays disabled for the outer one.
    if (view && m_showing == 0)
        view->setEnabled(true);
    // Entries of destroyed dialogs have become null; dialog itself may dangle by now and is only
    // compared.
    m_open.removeAll(nullptr);
    m_open.removeAll(dialog);
    m_sinceLastEnd.start();
    if (stopChosen)
        m_silenced = true;
    if (accepted && text && kind == Kind::Prompt)
        *text = answered;
    // An alert has only the one answer.
    return kind == Kind::Alert || accepted;
}

void EnginePageMessages::pageNavigated()
{
    m_silenced = false;
    m_sinceLastEnd.invalidate();
}

void EnginePageMessages::endAll()
{
    // reject() only tells the loops to quit; each ask() goes on after the stack unwinds, so
    // showing() can still be above zero when this returns.
    const QList<QPointer<QDialog>> open = m_open;
    for (const QPointer<QDialog> &dialog : open) {
        if (dialog)
            dialog->reject();
    }
}
