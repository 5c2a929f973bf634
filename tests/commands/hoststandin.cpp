#include "hoststandin.h"

#include "components/commondialog.h"
#include "components/richtextbox.h"

#include <QMdiArea>
#include <QMdiSubWindow>

HostStandIn::HostStandIn()
    : mdiArea(new QMdiArea), m_dialog(new CommonDialog(this)), m_box10(new RichTextBox(this)),
      m_box5(new RichTextBox(this))
{
    setCentralWidget(mdiArea);
    m_box10->hide();
    m_box5->hide();
    resize(800, 600);
}

QWidget *HostStandIn::ActiveForm() const
{
    QMdiSubWindow *window = mdiArea->currentSubWindow();
    return window ? window->widget() : nullptr;
}

QMdiSubWindow *HostStandIn::addChildWindow(QWidget *form)
{
    QMdiSubWindow *subWindow = mdiArea->addSubWindow(form);
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    return subWindow;
}
