#include "app/frmmain.h"
#include "app/frmsplash.h"
#include "app/mdiworkspace.h"
#include "browser/frmbrowser.h"
#include "commands/frmhelp.h"
#include "components/webbrowserfactory.h"
#include "favorites/frminternetshortcut.h"
#include "preferences/frmpreferences.h"
#include "fakewebbrowser.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {
enum Window { BrowserFrame, AddToFavorites, Preferences, Help, Splash };

// Where a text is drawn in its widget, and the room the widget gives it there.
struct TextPlace {
    QRect needed;
    QRect room;
};

TextPlace labelText(const QLabel *label)
{
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                -label->margin());
    if (label->indent() > 0) {
        if (label->alignment() & Qt::AlignLeft)
            room.setLeft(room.left() + label->indent());
        else if (label->alignment() & Qt::AlignRight)
            room.setRight(room.right() - label->indent());
    }
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return {label->fontMetrics().boundingRect(room, flags, label->text()), room};
}

TextPlace pushButtonText(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return {button->fontMetrics().boundingRect(room, Qt::AlignCenter | Qt::TextShowMnemonic, button->text()),
            room};
}

// A caption under its picture: the caption's width, and the picture with one line of text
// in the height.
TextPlace toolButtonText(const QToolButton *button)
{
    const QFontMetrics metrics = button->fontMetrics();
    QRect needed(0, 0, metrics.horizontalAdvance(button->text()), button->iconSize().height() + metrics.height());
    needed.moveCenter(button->rect().center());
    return {needed, button->rect()};
}

// Every shown label and button below root whose text does not fit its widget or is
// partly hidden by a parent's edge, with why.
QStringList cutTexts(QWidget *root)
{
    QStringList cut;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(root) || widget->window() != root->window())
            continue;
        QString text;
        TextPlace place;
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->textFormat() != Qt::RichText) {
            text = label->text();
            place = labelText(label);
        } else if (auto *push = qobject_cast<QPushButton *>(widget)) {
            text = push->text();
            place = pushButtonText(push);
        } else if (auto *tool = qobject_cast<QToolButton *>(widget);
                   tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            text = tool->text();
            place = toolButtonText(tool);
        }
        if (text.isEmpty())
            continue;
        const QRect shown = widget->visibleRegion().boundingRect();
        QString why;
        if (!place.room.contains(place.needed))
            why = QStringLiteral("needs %1x%2, has %3x%4")
                      .arg(place.needed.width())
                      .arg(place.needed.height())
                      .arg(place.room.width())
                      .arg(place.room.height());
        else if (!shown.contains(place.needed))
            why = QStringLiteral("partly hidden by the edge of its parent %1 (shown %2,%3 %4x%5)")
                      .arg(widget->parentWidget()->objectName())
                      .arg(shown.x())
                      .arg(shown.y())
                      .arg(shown.width())
                      .arg(shown.height());
        if (!why.isEmpty())
            cut.append(QStringLiteral("%1 \"%2\": %3").arg(widget->objectName(), text, why));
    }
    return cut;
}
} // namespace

// Larger text: at the scale this run was started with (QT_SCALE_FACTOR), no caption,
// label, button text or status panel of the program's windows is cut off.
class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void everyTextFits_data();
    void everyTextFits();

private:
    TestDrives m_drives;
};

void TestTextFit::initTestCase()
{
    WebBrowserFactory::setCreator([](QWidget *parent) { return new FakeWebBrowser(parent); });
    qInfo("scale %s, screen %dx%d", qgetenv("QT_SCALE_FACTOR").constData(),
          QGuiApplication::primaryScreen()->size().width(), QGuiApplication::primaryScreen()->size().height());
}

void TestTextFit::cleanup()
{
    deleteSingleInstanceWindows();
}

void TestTextFit::everyTextFits_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("main window with a browser window") << int(BrowserFrame);
    QTest::newRow("add-to-favorites") << int(AddToFavorites);
    QTest::newRow("preferences") << int(Preferences);
    QTest::newRow("help window") << int(Help);
    QTest::newRow("splash and about") << int(Splash);
}

void TestTextFit::everyTextFits()
{
    QFETCH(int, window);
    QWidget *shown = nullptr;
    switch (Window(window)) {
    case BrowserFrame:
        frmMain::showFrame();
        shown = frmMain::existing();
        break;
    case AddToFavorites:
        frminternetshortcut::showWindow();
        shown = frminternetshortcut::existing();
        break;
    case Preferences:
        Frmpreferences::showPreferences();
        shown = Frmpreferences::existing();
        break;
    case Help:
        frmMain::showFrame();
        frmhelp::showHelp(*frmMain::existing());
        shown = frmhelp::existing();
        break;
    case Splash:
        frmsplash::instance()->Timer1()->stop();
        frmsplash::instance()->showSplash();
        shown = frmsplash::existing();
        break;
    }
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown->window()));
    // Laid out as shown: maximised windows have their final size.
    QCoreApplication::sendPostedEvents();

    // The help window covers the browser window behind it; only its own texts count.
    const QStringList cut = cutTexts(Window(window) == Help ? shown->parentWidget() : shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

// The screen is a common 1920x1080 desktop, not the offscreen platform's small default,
// so that a scale of 2 still leaves a real desktop's room. (On a narrower one the frame
// can be narrower than its status bar's panels, which keep their widths and end at the
// window's edge whatever the text scale.)
int main(int argc, char **argv)
{
    QTemporaryDir screenDir;
    const QString config = screenDir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(config));

    QApplication app(argc, argv);
    TestTextFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textfit.moc"
