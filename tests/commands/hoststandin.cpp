/*
 * A main window around an MDI area: the current child window decides the active form, and one
 * dialog, kept for the window's life, asks for files.
 */
#include "hoststandin.h"

#include "browser/frmbrowser.h"
#include "components/commondialog.h"

#include <QMdiArea>
#include <QMdiSubWindow>

HostStandIn::HostStandIn() : mdiArea(new QMdiArea), m_dialog(new CommonDialog(this))
{
    setCentralWidget(mdiArea);
    resize(800, 600);
}

QWidget *HostStandIn::ActiveForm() const
{
    // The current window stays so even while the application is inactive.
    QMdiSubWindow *window = mdiArea->currentSubWindow();
    return window ? window->widget() : nullptr;
}

frmBrowser *HostStandIn::activeBrowser() const { return qobject_cast<frmBrowser *>(ActiveForm()); }

QMdiSubWindow *HostStandIn::addChildWindow(QWidget *form)
{
    QMdiSubWindow *subWindow = mdiArea->addSubWindow(form);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    return subWindow;
}

QString HostStandIn::askForFile(const QString &filter)
{
    askedFilter = filter;
    // Emptied so that an earlier answer is not still there.
    m_dialog->setFileName(QString());
    m_dialog->setFilter(filter);
    m_dialog->ShowOpen();
    return m_dialog->FileName();
}
