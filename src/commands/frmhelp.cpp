#include "frmhelp.h"

#include "commandhost.h"

#include "components/richtextbox.h"
#include "platform/drivemapping.h"
#include "platform/programpaths.h"
#include "platform/singleinstance.h"
#include "platform/topmost.h"
#include "platform/twips.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
SingleInstance<frmhelp> s_help;

// The restored window, in twips: its client area and where it stands in the work area.
constexpr double RestoredLeft = 1560;
constexpr double RestoredTop = 1350;
constexpr double RestoredWidth = 9705;
constexpr double RestoredHeight = 5145;
constexpr double Margin = 100;

QString unreadableHelpText()
{
    QString file = DriveMapping::toHostPath(ProgramPaths::HelpRichTextFile);
    if (file.isEmpty())
        file = ProgramPaths::HelpRichTextFile;
    return QStringLiteral("The help file could not be read:\r\n%1\r\n\r\n"
                          "Help > Help Topics In HTML shows the help as a web page.")
        .arg(file);
}
} // namespace

frmhelp *frmhelp::existing() { return s_help.existing(); }

void frmhelp::showHelp(CommandHost &host)
{
    if (frmhelp *window = s_help.existing()) {
        auto *subWindow = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        if (subWindow && subWindow->mdiArea())
            subWindow->mdiArea()->setActiveSubWindow(subWindow);
        return;
    }
    frmhelp *window = s_help.adopt(new frmhelp);
    QMdiSubWindow *subWindow = host.addChildWindow(window);
    // The client area has the restored size; the frame and title bar come around it.
    const QRect client = Twips::toPixels(RestoredLeft, RestoredTop, RestoredWidth, RestoredHeight);
    subWindow->setGeometry(QRect(client.topLeft(), client.size().grownBy(subWindow->contentsMargins())));
    window->Form_Load();
    subWindow->showMaximized();
}

frmhelp::frmhelp()
{
    setObjectName(QStringLiteral("frmhelp"));
    setWindowTitle(QStringLiteral("Zarneth Help Topics"));
    RichTextBox1 = new RichTextBox(this);
    RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
    RichTextBox1->setAccessibleName(QStringLiteral("Help Topics"));
    if (!RichTextBox1->setFileName(ProgramPaths::HelpRichTextFile))
        RichTextBox1->setText(unreadableHelpText());
}

frmhelp::~frmhelp() = default;

// The help window asks to stay on top; as a child of the frame it is only raised, once,
// so that it does not cover the browser windows for good.
void frmhelp::Form_Load()
{
    Form_Resize();
    Topmost::apply(this);
}

void frmhelp::Form_Resize()
{
    const double scaleWidth = Twips::fromPixelsX(width());
    const double scaleHeight = Twips::fromPixelsY(height());
    RichTextBox1->Move(Margin, Margin, scaleWidth - 2 * Margin, scaleHeight - 2 * Margin);
}

void frmhelp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmhelp::closeEvent(QCloseEvent *event)
{
    // The next use loads a new window, even before this one is deleted.
    s_help.release(this);
    event->accept();
}
