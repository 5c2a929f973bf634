#include "addresscombobox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

AddressComboBox::AddressComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Addresses can be very long; measuring every entry for a size hint is wasted work,
    // the window gives the box its width.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // QComboBox looks the finished text up in its list (case-insensitively without a
    // completer), selects the match and reports it as activated: that would navigate to
    // an entry the user did not pick.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // A field keeps 32,767 characters unless told otherwise and cuts the rest without a
    // word; an address is refused whole by the browser when too long, never cut here.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    lineEdit()->installEventFilter(this);
}

// The field's focus is the box's (it is the field's focus proxy): a mouse press that
// focuses the field arrives here first.
void AddressComboBox::focusInEvent(QFocusEvent *event)
{
    m_selectOnRelease = event->reason() == Qt::MouseFocusReason;
    QComboBox::focusInEvent(event);
}

void AddressComboBox::focusOutEvent(QFocusEvent *event)
{
    m_selectOnRelease = false;
    QComboBox::focusOutEvent(event);
}

// After the field has handled the release, so that the press and a drag do their usual
// work first; a drag that selected part of the text keeps that part.
bool AddressComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease && m_selectOnRelease) {
        m_selectOnRelease = false;
        QObject *field = lineEdit();
        field->event(event);
        if (!lineEdit()->hasSelectedText())
            lineEdit()->selectAll();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void AddressComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!event->text().isEmpty())
        emit keyPress(event->text().at(0).unicode());

    // Text the user typed selects no entry, yet QComboBox still counts from the entry
    // shown before: the first step would skip the top entry, or with one entry there
    // would be nothing to step onto. Step onto the top entry instead.
    const bool step = (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
            && !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    if (step && count() > 0 && currentText() != itemText(currentIndex())) {
        setCurrentIndex(0);
        event->accept();
        emit activated(0);
        emit textActivated(currentText());
        return;
    }
    QComboBox::keyPressEvent(event);
}
