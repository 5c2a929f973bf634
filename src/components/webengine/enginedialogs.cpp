/*
 * Puts each question in a modal dialog that runs its own event loop, so the caller waits for the
 * answer and gets it as the return value. Other events are still handled during the wait, and
 * engine signals can arrive before a function returns. Nothing is remembered between calls.
 */
#include "enginedialogs.h"

#include <QApplication>
#include <QAuthenticator>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace EngineDialogs {

bool askCredentials(QWidget *dialogParent, const QUrl &url, const QString &realm,
                    QAuthenticator *authenticator)
{
    // The dialog lives on the stack and becomes the parent of the widgets added to its layout, so
    // they all go when the function returns.
    QDialog dialog(dialogParent);
    dialog.setWindowTitle(QObject::tr("Authentication Required"));
    auto *layout = new QFormLayout(&dialog);
    auto *intro = new QLabel(QObject::tr("%1 asks for a user name and password.\nThe site says: \"%2\"")
                                     .arg(url.host(), realm));
    // The realm is text from the server; without this, a label would render markup found in it.
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    layout->addRow(intro);
    // Starts with the user name the authenticator already holds, while the password field starts
    // empty.
    auto *user = new QLineEdit(authenticator->user());
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    layout->addRow(QObject::tr("User name:"), user);
    layout->addRow(QObject::tr("Password:"), password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // On cancel the authenticator is left exactly as it came.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    authenticator->setUser(user->text());
    authenticator->setPassword(password->text());
    return true;
}

bool askPermission(QWidget *dialogParent, const QUrl &origin, const QString &feature)
{
    // No is the default button, so pressing Enter at once refuses.
    const auto answer = QMessageBox::question(
            dialogParent, QObject::tr("Permission Request"),
            QObject::tr("Allow %1 to use %2?").arg(origin.host(), feature),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool askCertificate(QWidget *dialogParent, const QUrl &url, const QString &problem)
{
    const auto answer = QMessageBox::warning(
            dialogParent, QObject::tr("Certificate Error"),
            QObject::tr("The certificate of %1 is not valid:\n%2\n\nGo on to this site anyway?")
                    .arg(url.host(), problem),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

QString askSavePath(QWidget *dialogParent, const QString &suggestedPath)
{
    // In front of the window that asked, also where no window manager stacks it there.
    QWidget *owner = dialogParent ? dialogParent->window() : QApplication::activeWindow();
    // The owner is still null when no parent is given and no window of the program is active; the
    // dialog then blocks the whole application instead of one window.
    QFileDialog dialog(owner, QObject::tr("Save File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The suggestion is split in two: "/home/u/a.pdf" opens the folder "/home/u" with "a.pdf"
    // filled in.
    dialog.setDirectory(QFileInfo(suggestedPath).absolutePath());
    dialog.selectFile(QFileInfo(suggestedPath).fileName());
    // Modal from the start: exec() of a dialog already shown would leave it modeless.
    dialog.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    // Shown before exec() so that raising and activating act on a visible window.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, which reads as a cancel.
    return dialog.selectedFiles().value(0);
}

} // namespace EngineDialogs
