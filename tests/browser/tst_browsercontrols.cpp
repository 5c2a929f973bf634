/*
 * Checks the toolbar, its pictures and the address box as separate widgets, without a browser
 * window or engine. Toolbar tests fill an ImageList through addImages() and then build the bar
 * from it, in that order, since the bar takes its icons from the list; one key names both a
 * button's action and its picture. The address box tests check that typed text is left as it is,
 * while stepping to an entry counts as a pick. Each test makes its own widgets, and the theme test
 * puts back the application-wide icon theme it changes.
 */
#include "browser/addresscombobox.h"
#include "browser/browsertoolbar.h"
#include "browser/imagelist.h"
#include "platform/twips.h"

#include <QAction>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

class TestBrowserControls : public QObject
{
    Q_OBJECT
private slots:
    void toolBarButtons_data();
    void toolBarButtons();
    void toolBarKeysAreExact();
    void picturesComeFromTheIconTheme();
    void buttonsWithoutToolTipShowNone();
    void everyButtonShowsAtTheLayoutWidth_data();
    void everyButtonShowsAtTheLayoutWidth();
    void clickReportsTheButton();

    void enterKeepsTypedTextThatMatchesAnEntry_data();
    void enterKeepsTypedTextThatMatchesAnEntry();
    void pickingAnEntryIsReported();
};

void TestBrowserControls::toolBarButtons_data()
{
    // An index into the bar's actions(), so the rows also fix the order of the buttons.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("Back") << 0 << "Back" << "Back" << "Back";
    QTest::newRow("Forward") << 1 << "Forward" << "Forward" << "Forward";
    QTest::newRow("Stop") << 2 << "Stop" << "Stop" << "Stop";
    QTest::newRow("Refresh") << 3 << "Refresh" << "Refresh" << "Refresh";
    QTest::newRow("Home") << 4 << "Home" << "Home" << "Home";
    QTest::newRow("Print") << 5 << "Print" << "Print" << "Print Web Page, If nothing happened, used Ctrl + P";
    QTest::newRow("Search") << 6 << "Search" << "Search" << "Search The Web";
    QTest::newRow("StartPage") << 7 << "StartPage" << "" << "New Web Page";
    // An empty tooltip is not compared in toolBarButtons(); buttonsWithoutToolTipShowNone() checks
    // what such a button shows.
    QTest::newRow("Favorites") << 8 << "Favorites" << "Favorites" << "";
    QTest::newRow("Question") << 9 << "Question" << "Question" << "";
}

void TestBrowserControls::toolBarButtons()
{
    QFETCH(int, position);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);

    ImageList images;
    BrowserToolBar::addImages(images);
    BrowserToolBar toolBar(images);
    QCOMPARE(toolBar.actions().size(), 10);
    QCOMPARE(images.count(), 10);

    QAction *action = toolBar.actions().at(position);
    QCOMPARE(action->objectName(), key);
    QCOMPARE(toolBar.button(key), action);
    QCOMPARE(action->text(), caption);
    QVERIFY(!action->isCheckable());
    QVERIFY(!action->icon().isNull());
    QVERIFY(!action->icon().pixmap(32, 32).isNull());
    // Copies of a QIcon share one cache key, so equal keys show that the bar uses the list's own
    // icon, not a lookalike.
    QCOMPARE(action->icon().cacheKey(), images.icon(key).cacheKey());
    // Another window's picture is the same drawing: drawn once, not once per window.
    ImageList otherWindow;
    BrowserToolBar::addImages(otherWindow);
    QCOMPARE(otherWindow.icon(key).cacheKey(), images.icon(key).cacheKey());
    QToolButton *button = toolBar.widgetForAction(action);
    QVERIFY(button);
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // QAction gives its text as the tooltip when none is set, so a button without one can read as
    // its caption here, not as empty.
    if (!toolTip.isEmpty())
        QCOMPARE(action->toolTip(), toolTip);
}

void TestBrowserControls::toolBarKeysAreExact()
{
    ImageList images;
    BrowserToolBar::addImages(images);
    BrowserToolBar toolBar(images);
    QVERIFY(toolBar.button(QStringLiteral("Back")));
    QVERIFY(!toolBar.button(QStringLiteral("back")));
    QVERIFY(!toolBar.button(QStringLiteral("Back ")));
    QVERIFY(!toolBar.button(QString()));
    QVERIFY(images.icon(QStringLiteral("nothing")).isNull());
}

// The desktop's icon theme gives the pictures it has; the program's own fill the gaps.
void TestBrowserControls::picturesComeFromTheIconTheme()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A theme is a folder under a search path that holds an index.theme; the folder's name must
    // match the one given to setThemeName() below.
    QVERIFY(QDir(dir.path()).mkpath("desktop/scalable"));
    QFile index(dir.filePath("desktop/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=desktop\nDirectories=scalable\n\n"
                "[scalable]\nSize=32\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    QFile home(dir.filePath("desktop/scalable/go-home.svg"));
    QVERIFY(home.open(QIODevice::WriteOnly));
    home.write("<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
               "<rect width='32' height='32' fill='red'/></svg>");
    // Closing writes out the buffered bytes; the theme reads the file by its path later, so it
    // must be complete by then.
    home.close();

    // Theme icons follow the theme in force when they are drawn: the test theme stays in
    // force until the checks are done.
    {
        // The member initialisers save the settings in force, so the object must be made before
        // the setters below run. The destructor puts them back at the end of the block, and also
        // when a failed check returns early.
        struct ThemeOverride {
            const QStringList searchPaths = QIcon::themeSearchPaths();
            const QString themeName = QIcon::themeName();
            ~ThemeOverride()
            {
                QIcon::setThemeName(themeName);
                QIcon::setThemeSearchPaths(searchPaths);
            }
        } restore;
        QIcon::setThemeSearchPaths({dir.path()});
        QIcon::setThemeName("desktop");
        ImageList images;
        BrowserToolBar::addImages(images);

        QCOMPARE(images.icon("Home").name(), QStringLiteral("go-home"));
        // The red rectangle covers the whole picture, so a red middle pixel at 16 by 16 means the
        // theme's drawing was used.
        QCOMPARE(images.icon("Home").pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(images.icon("Back").name(), QString());
        QVERIFY(!images.icon("Back").pixmap(16, 16).isNull());
    }

    // Windows opened after the theme changed back show its pictures again.
    ImageList afterwards;
    BrowserToolBar::addImages(afterwards);
    // Pictures are shared between lists, so this would fail if the one drawn under the test theme
    // were handed on.
    QVERIFY(afterwards.icon("Home").pixmap(16, 16).toImage().pixelColor(8, 8) != QColor(Qt::red));
}

void TestBrowserControls::buttonsWithoutToolTipShowNone()
{
    ImageList images;
    BrowserToolBar::addImages(images);
    BrowserToolBar toolBar(images);
    toolBar.resize(900, 80);
    toolBar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolBar));

    // Sends the tooltip event straight to the button instead of hovering and waiting, then returns
    // the text on screen, or an empty string when no tooltip shows.
    const auto toolTipOf = [&](const QString &key) {
        QWidget *button = toolBar.widgetForAction(toolBar.button(key));
        const QPoint at = button->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The buttons without a tooltip first: a tooltip once shown lingers a while.
    QCOMPARE(toolTipOf(QStringLiteral("Favorites")), QString());
    QCOMPARE(toolTipOf(QStringLiteral("Question")), QString());
    QCOMPARE(toolTipOf(QStringLiteral("Search")), QStringLiteral("Search The Web"));
    QCOMPARE(toolTipOf(QStringLiteral("StartPage")), QStringLiteral("New Web Page"));
}

void TestBrowserControls::everyButtonShowsAtTheLayoutWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("iconSize");
    // With 1440 twips to an inch, 6540 come to 436 pixels at 96 dots an inch. That leaves ten
    // buttons about 43 pixels each on one row, against 120 at a width of 1200.
    QTest::newRow("restored window") << Twips::toPixelsX(6540) << 16;
    QTest::newRow("maximised window") << 1200 << 32;
}

// The bar's height is fixed; its buttons wrap rather than hide.
void TestBrowserControls::everyButtonShowsAtTheLayoutWidth()
{
    QFETCH(int, width);
    QFETCH(int, iconSize);
    ImageList images;
    BrowserToolBar::addImages(images);
    BrowserToolBar toolBar(images);
    toolBar.resize(width, Twips::toPixelsY(1170));
    toolBar.show();

    QCOMPARE(toolBar.iconSize(), iconSize);
    // The area of the buttons already seen. Each button is tested against it before being added,
    // since afterwards it would overlap itself.
    QRegion taken;
    for (QAction *action : toolBar.actions()) {
        QToolButton *button = toolBar.widgetForAction(action);
        QVERIFY(button->isVisible());
        QVERIFY2(toolBar.rect().contains(button->geometry()), qPrintable(action->objectName()));
        QVERIFY2(!taken.intersects(button->geometry()), qPrintable(action->objectName()));
        taken += button->geometry();
        QCOMPARE(button->iconSize(), QSize(iconSize, iconSize));
    }
}

void TestBrowserControls::clickReportsTheButton()
{
    ImageList images;
    BrowserToolBar::addImages(images);
    BrowserToolBar toolBar(images);
    toolBar.resize(1200, 80);
    toolBar.show();
    QSignalSpy clicked(&toolBar, &BrowserToolBar::actionTriggered);
    QTest::mouseClick(toolBar.widgetForAction(toolBar.button(QStringLiteral("Refresh"))), Qt::LeftButton);
    // The count comes first: when nothing was reported this check returns, and at(0) is not called
    // on an empty list.
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.at(0).at(0).value<QAction *>(), toolBar.button(QStringLiteral("Refresh")));
}

void TestBrowserControls::enterKeepsTypedTextThatMatchesAnEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leaveInsteadOfEnter");
    QTest::newRow("other case, Enter") << "WWW.EXAMPLE.COM" << false;
    QTest::newRow("other case, leaving") << "Www.Example.Com" << true;
    QTest::newRow("same text, Enter") << "www.example.com" << false;
    QTest::newRow("new text, Enter") << "www.example.org" << false;
}

void TestBrowserControls::enterKeepsTypedTextThatMatchesAnEntry()
{
    QFETCH(QString, typed);
    QFETCH(bool, leaveInsteadOfEnter);

    QWidget window;
    auto *box = new AddressComboBox(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    box->addItem(QStringLiteral("http://first.example/"));
    box->addItem(QStringLiteral("www.example.com"));
    box->setCurrentIndex(0);
    window.show();
    // Active, not just exposed: without an active window the box gets no keyboard focus, and
    // leaving it would go unnoticed.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy activated(box, &QComboBox::activated);

    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, typed);
    if (leaveInsteadOfEnter)
        other->setFocus();
    else
        QTest::keyClick(box, Qt::Key_Return);

    QCOMPARE(box->currentText(), typed);
    // Still 0, though the matching entry sits at 1: moving there would also replace the typed
    // capitals with the stored spelling.
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(box->count(), 2);
    QCOMPARE(activated.size(), 0);
}

void TestBrowserControls::pickingAnEntryIsReported()
{
    AddressComboBox box;
    box.addItem(QStringLiteral("http://first.example/"));
    box.addItem(QStringLiteral("http://second.example/"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy activated(&box, &QComboBox::activated);
    box.setFocus();
    // The first item added to an empty QComboBox becomes current, so one Down goes from index 0 to
    // 1.
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(activated.size(), 1);
    QCOMPARE(box.currentText(), QStringLiteral("http://second.example/"));
}

QTEST_MAIN(TestBrowserControls)
#include "tst_browsercontrols.moc"
