#pragma once

#include <QComboBox>

// The editable address box with its history list. Typed text is never added to the
// list by the box itself, nothing completes it, and Enter or leaving the box never
// selects a list entry that only matches the typed text (QComboBox would pick one
// ignoring letter case). Selecting an entry is reported by activated() alone.
// A click that brings the focus into the box selects its whole text, so that typing
// replaces the address; a click into the focused box places the cursor.
class AddressComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit AddressComboBox(QWidget *parent = nullptr);

signals:
    // A key that produces a character (Enter is 13), before the box edits its text.
    void keyPress(int keyAscii);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Set by a click that gave the box the focus, until that click's release.
    bool m_selectOnRelease = false;
};
