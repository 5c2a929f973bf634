#include "addresscombobox.h"

#include <QLineEdit>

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
}
