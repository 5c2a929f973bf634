/*
 * Searches the page through the browser and shows which match is current. Typing, the case box,
 * Enter and the arrow buttons all end in find(), whose answer comes back through a callback to
 * showResult() and from there to setResult(). Each search takes a new number from m_search, and an
 * answer counts only while its number is the latest. close() and pageChanged() advance the number
 * too, so late answers cannot bring back a cleared result. Without a browser from setBrowser(),
 * find() just clears the result.
 */
#include "findbar.h"

#include "components/accessiblerole.h"
#include "components/webbrowser.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace {
const QString NotFound = QStringLiteral("Not found");
} // namespace

FindBar::FindBar(QWidget *parent)
    : QFrame(parent),
      m_text(new QLineEdit(this)),
      m_result(new QLabel(this)),
      m_previous(new QToolButton(this)),
      m_next(new QToolButton(this)),
      m_matchCase(new QCheckBox(QStringLiteral("Match &case"), this)),
      m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("findBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAutoFillBackground(true);
    AccessibleRole::set(this, QAccessible::ToolBar);
    setAccessibleName(QStringLiteral("Find in page"));

    auto *label = new QLabel(QStringLiteral("&Find:"), this);
    label->setBuddy(m_text);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setAccessibleName(QStringLiteral("Find in page"));
    m_text->setClearButtonEnabled(true);
    // Lets eventFilter() take Enter before the field handles it.
    m_text->installEventFilter(this);

    m_result->setObjectName(QStringLiteral("findResult"));
    m_result->setTextFormat(Qt::PlainText);
    // Read by its text, as a status line is: each new result is announced.
    AccessibleRole::set(m_result, QAccessible::StatusBar);
    m_result->setAccessibleDescription(QStringLiteral("Find result"));
    // Keeps room for four-digit counts, so the field and buttons do not shift as results change.
    m_result->setMinimumWidth(m_result->fontMetrics().horizontalAdvance(QStringLiteral("8888 of 8888")));

    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setAutoRaise(true);
    m_previous->setAccessibleName(QStringLiteral("Previous match"));
    m_previous->setToolTip(QStringLiteral("Previous match (Shift+Enter, Shift+F3)"));
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setAutoRaise(true);
    m_next->setAccessibleName(QStringLiteral("Next match"));
    m_next->setToolTip(QStringLiteral("Next match (Enter, F3)"));
    m_matchCase->setObjectName(QStringLiteral("findMatchCase"));
    m_close->setObjectName(QStringLiteral("findClose"));
    m_close->setText(QStringLiteral("\u2715"));
    m_close->setAutoRaise(true);
    m_close->setAccessibleName(QStringLiteral("Close the find bar"));
    m_close->setToolTip(QStringLiteral("Close (Escape)"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(label);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_result);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addWidget(m_matchCase);
    layout->addWidget(m_close);

    // Covers the clear button as well: the emptied text makes find() stop the search.
    connect(m_text, &QLineEdit::textChanged, this, [this] { find(false); });
    connect(m_matchCase, &QCheckBox::toggled, this, [this] { find(false); });
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the bar only while the focus is inside it; elsewhere in the window the key
    // keeps its own meaning.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FindBar::close);
    // Hidden explicitly, since showing the parent would otherwise show the bar along with it.
    hide();
}

void FindBar::setBrowser(WebBrowser *browser) { m_browser = browser; }

// On a bar that is already open this only returns the focus to the field and selects its text,
// without another shownChanged().
void FindBar::open()
{
    if (isHidden()) {
        show();
        emit shownChanged(true);
    }
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

void FindBar::close()
{
    if (isHidden())
        return;
    // Advanced before the browser is told to stop, so an answer still on its way is already out of
    // date.
    ++m_search;
    if (m_browser)
        m_browser->stopFinding();
    setResult(QString(), false);
    hide();
    emit shownChanged(false);
    emit closed();
}

void FindBar::findNext()
{
    if (isHidden())
        open();
    // Uses the text left from the last search; if there is none, find() clears the result.
    find(false);
}

void FindBar::findPrevious()
{
    if (isHidden())
        open();
    find(true);
}

void FindBar::pageChanged()
{
    // The count shown belongs to the previous page. The search text stays, so the next find looks
    // for it in the new one.
    ++m_search;
    setResult(QString(), false);
}

QString FindBar::text() const { return m_text->text(); }

QString FindBar::result() const { return m_result->text(); }

int FindBar::barHeight() const { return sizeHint().height(); }

void FindBar::find(bool backward)
{
    // Typing "a" and then "ab" might start searches 7 and 8: an answer to 7 that arrives late
    // finds m_search at 8 and is dropped.
    const quint64 search = ++m_search;
    const QString text = m_text->text();
    if (text.isEmpty() || !m_browser) {
        if (m_browser)
            m_browser->stopFinding();
        setResult(QString(), false);
        return;
    }
    // Becomes null if the bar is destroyed before the answer comes, so the callback must test it
    // before reading m_search.
    QPointer<FindBar> self(this);
    const bool asked = m_browser->findText(text, backward, m_matchCase->isChecked(),
                                           [self, search](int current, int count) {
                                               if (self && self->m_search == search)
                                                   self->showResult(current, count);
                                           });
    // The browser did not take the request, so the outcome is shown at once instead of waiting for
    // an answer.
    if (!asked)
        showResult(0, WebBrowser::NotSearchable);
}

// A negative count means the document cannot be searched, zero means no match. With matches, a
// current of 0 is raised to 1, so 0 and 5 read "1 of 5".
void FindBar::showResult(int current, int count)
{
    if (count < 0) // NotSearchable
        setResult(QStringLiteral("This document cannot be searched"), true);
    else if (count == 0)
        setResult(NotFound, true);
    else
        setResult(QStringLiteral("%1 of %2").arg(qMax(current, 1)).arg(count), false);
    // Sent only for the outcome of a search; clearing the result goes straight to setResult() and
    // emits nothing.
    emit resultShown(m_result->text());
}

void FindBar::setResult(const QString &result, bool notFound)
{
    m_result->setText(result);
    // The field that holds the focus says it too, for a screen reader that reads only the
    // focused control.
    m_text->setAccessibleDescription(result);
    // Starts from the parent's palette, not the field's own: that drops the earlier tint when a
    // match is found and keeps repeated failures from deepening it.
    QPalette palette = m_text->parentWidget()->palette();
    if (notFound) {
        // A warning tint, readable on light and dark themes alike.
        const QColor base = palette.color(QPalette::Base);
        const QColor warning(0xd0, 0x30, 0x30);
        // Seven parts base to three parts warning: a white field becomes about 241, 193, 193.
        palette.setColor(QPalette::Base, QColor::fromRgbF(base.redF() * 0.7f + warning.redF() * 0.3f,
                                                          base.greenF() * 0.7f + warning.greenF() * 0.3f,
                                                          base.blueF() * 0.7f + warning.blueF() * 0.3f));
    }
    m_text->setPalette(palette);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return is the main key, Enter the one on the keypad. Shift searches backward, and
        // returning true keeps the key from the field.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
