/*
 * Drives a small preferences window with two rows, each a text box, an "OK" that saves the box as
 * an RTF page file and a "?" that fills in a suggestion. Windows paths are mapped to a temporary
 * directory, which the tests read directly to see what was written. Most tests show the window,
 * fetch it with existing(), act on it by mouse or keys, then compare the boxes, any message and
 * the files. Closing gives the window up, so the pointer has to be fetched anew after the next
 * showing. Failed and interrupted saves must leave the old file whole.
 */
#include "preferences/frmpreferences.h"

#include "components/richtextbox.h"
#include "platform/makersettings.h"
#include "platform/twips.h"
#include "filesizelimit.h"
#include "killedwrite.h"
#include "readonlyfolder.h"
#include "testdrives.h"
#include "windowteardown.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {
// These are paths as the program sees them; hostPath of the test drives gives the real place for
// direct access.
const QString InstallFolder = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\");
const QString SearchPage = InstallFolder + QStringLiteral("search.rtf");
const QString StartPage = InstallFolder + QStringLiteral("default.rtf");

// A plain enum, so that a row can travel through an int column of the test data.
enum Row { SearchRow, HomeRow };

// The parts of one row of the window, and the file its "OK" writes.
struct RowParts {
    // The pointers belong to the window and are good only until it closes, so the parts are taken
    // anew in each test.
    RichTextBox *box;
    QPushButton *ok;
    QPushButton *suggest;
    QString file;
    // The file of the other row, kept here to check that a save leaves it alone.
    QString otherFile;
};

// Any value other than SearchRow gives the home row.
RowParts partsOf(Frmpreferences *window, int row)
{
    if (row == SearchRow)
        return {window->RichTextBox5, window->Command14, window->Command15, SearchPage, StartPage};
    return {window->RichTextBox10, window->Command11, window->Command12, StartPage, SearchPage};
}

// Types into a shown box as the user does; characters beyond ASCII come as key events
// that carry only their text, as a keyboard layout or input method sends them.
void typeInto(RichTextBox *box, const QString &text)
{
    // Keys have to go to the text view inside the box, which is the widget that takes the typing.
    auto *view = box->findChild<QTextEdit *>();
    QVERIFY(view);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(view, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// What a reader of page address files gets from a file: the plain text of its document.
QString pageAddressIn(const QString &file)
{
    RichTextBox reader;
    // The marker keeps a file that fails to load apart from one holding an empty address, which is
    // a valid result for an empty box.
    return reader.LoadFile(file, RichTextBox::RichText) ? reader.Text() : QStringLiteral("<unreadable>");
}

} // namespace

class TestFrmpreferences : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void window();
    void controls_data();
    void controls();
    void centredWhenFirstShown();
    void showingAgainKeepsTypedText();
    void boxesStartEmpty_data();
    void boxesStartEmpty();
    void okSavesItsOwnRow_data();
    void okSavesItsOwnRow();
    void suggestionAloneWritesNothing_data();
    void suggestionAloneWritesNothing();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void killedSaveKeepsOldFile();
    void enterAndEscapeDoNothingSpecial();
    void internetOptions_data();
    void internetOptions();
    void tabFollowsTheRows();

private:
    // Made in init and dropped in cleanup, so each test and each data row starts with empty
    // drives.
    std::unique_ptr<TestDrives> m_drives;
};

void TestFrmpreferences::init()
{
    m_drives = std::make_unique<TestDrives>();
    QVERIFY(m_drives->isValid());
}

void TestFrmpreferences::cleanup()
{
    // The windows go first, so none is left that could still use a path on the drives when these
    // are removed.
    deleteSingleInstanceWindows();
    m_drives.reset();
}

void TestFrmpreferences::window()
{
    Frmpreferences *window = Frmpreferences::instance();
    // instance() makes and loads the window without showing it; showing is the work of
    // showPreferences().
    QVERIFY(!window->isVisible());
    QCOMPARE(window->objectName(), QStringLiteral("Frmpreferences"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Zarneth Preferences"));
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), nullptr);
    const Qt::WindowFlags flags = window->windowFlags();
    // Qt::Tool shares bits with other window types, so the whole type is compared under the mask.
    // Testing with & alone would also pass for a dialog.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The load made it topmost.
    QVERIFY(flags & Qt::WindowStaysOnTopHint);

    Frmpreferences::showPreferences();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // A twip is 1/1440 inch, so 15 make a pixel at 96 dots per inch, and 7185 by 2625 twips come
    // to 479 by 175 pixels.
    QCOMPARE(window->size(), Twips::toPixels(7185, 2625));
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(window->minimumSize(), window->maximumSize());
}

void TestFrmpreferences::controls_data()
{
    // The name is the object name that findChild looks up, so it has to be spelt exactly as the
    // window spells it, including "Comman17".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption"); // empty for a box
    QTest::addColumn<QRect>("twips");

    QTest::newRow("Label1") << "Label1" << "Select Default Search Page:" << QRect(120, 120, 2775, 255);
    QTest::newRow("RichTextBox5") << "RichTextBox5" << "" << QRect(120, 480, 5895, 375);
    QTest::newRow("Command14") << "Command14" << "OK" << QRect(6120, 480, 495, 375);
    QTest::newRow("Command15") << "Command15" << "?" << QRect(6720, 480, 375, 375);
    QTest::newRow("Label5") << "Label5" << "Select Default Home Page:" << QRect(120, 960, 1935, 255);
    QTest::newRow("RichTextBox10") << "RichTextBox10" << "" << QRect(120, 1200, 5895, 375);
    QTest::newRow("Command11") << "Command11" << "OK" << QRect(6120, 1200, 495, 375);
    QTest::newRow("Command12") << "Command12" << "?" << QRect(6720, 1200, 375, 375);
    // The wide buttons and the "?" buttons share their right edge: 120 + 6975 and 6720 + 375 both
    // give 7095 twips.
    QTest::newRow("Command10") << "Command10" << "Done!" << QRect(120, 1680, 6975, 375);
    QTest::newRow("Comman17") << "Comman17" << "Internet Options" << QRect(120, 2160, 6975, 375);
}

void TestFrmpreferences::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    Frmpreferences::showPreferences();
    QWidget *control = Frmpreferences::existing()->findChild<QWidget *>(name);
    QVERIFY(control);
    QVERIFY(control->isVisible());
    const QRect place = Twips::toPixels(twips.x(), twips.y(), twips.width(), twips.height());
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), caption);
        // Wider when the font needs it, never cut short.
        QCOMPARE(label->pos(), place.topLeft());
        QCOMPARE(label->height(), place.height());
        QCOMPARE(label->width(), qMax(place.width(), label->sizeHint().width()));
        // A label is done here, since its width may differ from the plain geometry compared below.
        return;
    }
    // Boxes and buttons must match exactly, as their size does not depend on the font.
    QCOMPARE(control->geometry(), place);
    if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), caption);
    else
        QVERIFY(qobject_cast<RichTextBox *>(control) && caption.isEmpty());
}

void TestFrmpreferences::centredWhenFirstShown()
{
    // The available area leaves out panels and docks, so the centre meant here can differ from
    // that of the full screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The length adds the distances across and down. Up to two pixels allow for one of rounding in
    // each direction when a centre falls between pixels.
    QVERIFY((window->geometry().center() - screen.center()).manhattanLength() <= 2);

    // Shown again, it stays where the user put it.
    window->move(screen.topLeft() + QPoint(10, 20));
    // The window system may carry out a move later, so the position is polled before the next
    // showing can be judged.
    QTRY_COMPARE(window->pos(), screen.topLeft() + QPoint(10, 20));
    Frmpreferences::showPreferences();
    QCOMPARE(Frmpreferences::existing(), window);
    QCOMPARE(window->pos(), screen.topLeft() + QPoint(10, 20));

    // Closed and opened anew, it is centred again.
    window->Command10_Click();
    Frmpreferences::showPreferences();
    // The old pointer belongs to the window just closed; the new one has to be fetched before use.
    window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY((window->geometry().center() - screen.center()).manhattanLength() <= 2);
}

void TestFrmpreferences::showingAgainKeepsTypedText()
{
    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    typeInto(window->RichTextBox5, QStringLiteral("search.example"));
    typeInto(window->RichTextBox10, QStringLiteral("home.example"));

    Frmpreferences::showPreferences();
    QCOMPARE(Frmpreferences::existing(), window);
    QCOMPARE(window->RichTextBox5->Text(), QStringLiteral("search.example"));
    QCOMPARE(window->RichTextBox10->Text(), QStringLiteral("home.example"));
    // topLevelWidgets lists hidden windows too, so a second instance made but not shown would also
    // be counted.
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += qobject_cast<Frmpreferences *>(widget) ? 1 : 0;
    QCOMPARE(windows, 1);
}

void TestFrmpreferences::boxesStartEmpty_data()
{
    QTest::addColumn<bool>("byDone"); // "Done!", else the close box
    QTest::newRow("Done!") << true;
    QTest::newRow("close box") << false;
}

// The window never reads the page files, and closing it discards the boxes unsaved.
void TestFrmpreferences::boxesStartEmpty()
{
    QFETCH(bool, byDone);
    // The files exist before the window opens. Had it read them, the addresses would show in the
    // boxes, which must be empty.
    QVERIFY(m_drives->writeFile(SearchPage, "{\\rtf1\\ansi http://search.example/\\par}"));
    QVERIFY(m_drives->writeFile(StartPage, "{\\rtf1\\ansi http://home.example/\\par}"));

    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->RichTextBox5->Text(), QString());
    QCOMPARE(window->RichTextBox10->Text(), QString());
    typeInto(window->RichTextBox5, QStringLiteral("typed search"));
    typeInto(window->RichTextBox10, QStringLiteral("typed home"));

    // A QPointer turns null when its object is deleted, which lets the test watch the window's end
    // without touching freed memory.
    const QPointer<Frmpreferences> closing(window);
    if (byDone)
        QTest::mouseClick(window->Command10, Qt::LeftButton);
    else
        QVERIFY(window->close());
    QVERIFY(!closing->isVisible());
    // existing() must give the window up at once, although the object itself may live until the
    // event loop runs; hence the polling on the next line.
    QCOMPARE(Frmpreferences::existing(), nullptr);
    QTRY_VERIFY(!closing);

    Frmpreferences::showPreferences();
    window = Frmpreferences::existing();
    QVERIFY(window);
    QCOMPARE(window->RichTextBox5->Text(), QString());
    QCOMPARE(window->RichTextBox10->Text(), QString());
    // The files still hold their first addresses, so the text typed before closing was not saved.
    QCOMPARE(pageAddressIn(SearchPage), QStringLiteral("http://search.example/"));
    QCOMPARE(pageAddressIn(StartPage), QStringLiteral("http://home.example/"));
}

void TestFrmpreferences::okSavesItsOwnRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");    // typed into the empty box
    QTest::addColumn<bool>("suggest");     // "?" pressed after typing
    QTest::addColumn<QString>("expected"); // the page address saved

    // Built here from the host, so the expected address follows the setting instead of repeating a
    // fixed name.
    const QString suggested = QStringLiteral("http://") + MakerSettings::host() + QStringLiteral("/seniorcitizen/");
    QTest::newRow("search, typed") << int(SearchRow) << "www.search.example/?q=" << false << "www.search.example/?q=";
    QTest::newRow("home, typed") << int(HomeRow) << "http://home.example/" << false << "http://home.example/";
    // Braces and the backslash are RTF syntax and have to be escaped on saving, and the outer
    // spaces must not be trimmed.
    QTest::newRow("home, kept as typed") << int(HomeRow) << "  not an address {\\} " << false << "  not an address {\\} ";
    // These characters lie beyond ASCII, so the saved file must encode them in a way that reads
    // back unchanged.
    QTest::newRow("home, non-ASCII") << int(HomeRow) << "http://\u4f8b\u3048.jp/\u00e4" << false << "http://\u4f8b\u3048.jp/\u00e4";
    QTest::newRow("search, suggestion") << int(SearchRow) << "" << true << suggested;
    // The suggestion takes the place of "typed" and is not added to it.
    QTest::newRow("home, suggestion replaces typing") << int(HomeRow) << "typed" << true << suggested;
    // An empty box is saved as an empty address over the old one; it does not mean "leave the file
    // alone".
    QTest::newRow("search, empty") << int(SearchRow) << "" << false << "";
    QTest::newRow("home, empty") << int(HomeRow) << "" << false << "";
}

// The file is replaced; the other row's file, the box and the window stay as they were.
void TestFrmpreferences::okSavesItsOwnRow()
{
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, suggest);
    QFETCH(QString, expected);
    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const RowParts parts = partsOf(window, row);
    const QByteArray other = "{\\rtf1\\ansi http://other.example/\\par}";
    // An old address is put there first, so the test also fails if the save does nothing.
    QVERIFY(m_drives->writeFile(parts.file, "{\\rtf1\\ansi http://old.example/\\par}"));
    QVERIFY(m_drives->writeFile(parts.otherFile, other));

    typeInto(parts.box, typed);
    if (suggest)
        QTest::mouseClick(parts.suggest, Qt::LeftButton);
    // Checked before "OK" is pressed, so a fault in typing or in the suggestion is not mistaken
    // for a fault in saving.
    QCOMPARE(parts.box->Text(), expected);
    QTest::mouseClick(parts.ok, Qt::LeftButton);

    QCOMPARE(pageAddressIn(parts.file), expected);
    // Compared byte by byte: even writing the same address again in another form would count as a
    // change.
    QCOMPARE(TestDrives::readFile(m_drives->hostPath(parts.otherFile)), other);
    QCOMPARE(parts.box->Text(), expected);
    QVERIFY(window->isVisible());
    QVERIFY(!window->findChild<QMessageBox *>());
    // Listed by name, just the two page files are there, so the save left no extra visible file
    // beside them.
    QCOMPARE(QDir(m_drives->hostPath(InstallFolder)).entryList(QDir::Files),
             QStringList({QStringLiteral("default.rtf"), QStringLiteral("search.rtf")}));
}

void TestFrmpreferences::suggestionAloneWritesNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("search") << int(SearchRow);
    QTest::newRow("home") << int(HomeRow);
}

void TestFrmpreferences::suggestionAloneWritesNothing()
{
    QFETCH(int, row);
    // The folder is there and empty, so a write would succeed and be seen in the listing at the
    // end.
    QVERIFY(QDir().mkpath(m_drives->hostPath(InstallFolder)));
    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const RowParts parts = partsOf(window, row);
    // Text in the other box shows that "?" fills its own row and no other.
    RichTextBox *otherBox = row == SearchRow ? window->RichTextBox10 : window->RichTextBox5;
    typeInto(otherBox, QStringLiteral("other row"));

    QTest::mouseClick(parts.suggest, Qt::LeftButton);
    QCOMPARE(parts.box->Text(), Frmpreferences::suggestedPageAddress());
    QCOMPARE(Frmpreferences::suggestedPageAddress(),
             QStringLiteral("http://") + MakerSettings::host() + QStringLiteral("/seniorcitizen/"));
    QCOMPARE(otherBox->Text(), QStringLiteral("other row"));
    QCOMPARE(QDir(m_drives->hostPath(InstallFolder)).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestFrmpreferences::failedSaveIsReported_data()
{
    QTest::addColumn<QString>("blocker"); // what stands in the way
    QTest::addColumn<QString>("reason");  // in the message
    // These are the system's own error texts. "missing folder" needs no preparation, as new drives
    // have no install folder.
    QTest::newRow("install folder missing") << "missing folder" << "No such file or directory";
    QTest::newRow("a folder of that name") << "folder" << "A folder has that name";
    // The full disk is imitated by a limit on file size, so the system's text is the one for a
    // file grown too large.
    QTest::newRow("disk full") << "size limit" << "File too large";
    QTest::newRow("a file in the install folder's place") << "file for folder" << "Not a directory";
    // Which text comes depends on the system, so the test fetches the expected reason when it has
    // made the folder read-only.
    QTest::newRow("install folder read-only") << "read-only" << ""; // the system's refusal
}

// The user is told which file and why; the old file and the box's text stay.
void TestFrmpreferences::failedSaveIsReported()
{
    QFETCH(QString, blocker);
    QFETCH(QString, reason);
    const QString file = m_drives->hostPath(SearchPage);
    const QString install = QFileInfo(file).absolutePath();
    const QByteArray old = "{\\rtf1\\ansi http://old.example/\\par}";
    // Sets up the obstacle: a folder where the file should go, an old file that must survive, or a
    // file standing where the install folder should be.
    if (blocker == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(file));
    else if (blocker == QLatin1String("size limit") || blocker == QLatin1String("read-only"))
        QVERIFY(m_drives->writeFile(SearchPage, old));
    else if (blocker == QLatin1String("file for folder"))
        QVERIFY(m_drives->writeFile(install, old));

    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Longer than the size limit lets through.
    const QString address = QStringLiteral("http://new.example/") + QString(8000, QLatin1Char('a'));
    // Set directly, since typing 8000 letters key by key would be slow. The address alone is
    // longer than the limit of 4096 bytes.
    window->RichTextBox5->setText(address);
    {
        // Declared outside the branches so that they still hold during the click. Both end with
        // this block, which clears the way for the second try.
        std::unique_ptr<FileSizeLimit> limit;
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (blocker == QLatin1String("size limit")) {
            limit = std::make_unique<FileSizeLimit>(4096);
            QVERIFY(limit->isValid());
        } else if (blocker == QLatin1String("read-only")) {
            readOnly = std::make_unique<ReadOnlyFolder>(install);
            // For root, for instance, folder permissions do not stop a write, so the case cannot
            // be tested then.
            if (!readOnly->isReadOnly())
                QSKIP("this system does not let a test make a folder read-only");
            reason = readOnly->refusal();
        }
        QTest::mouseClick(window->Command14, Qt::LeftButton);
    }

    // The click has already returned, so the message stays open as a child of the window without
    // holding up the caller.
    auto *message = window->findChild<QMessageBox *>();
    QVERIFY(message);
    QTRY_VERIFY(message->isVisible());
    QCOMPARE(message->windowTitle(), QStringLiteral("Zarneth Preferences"));
    QCOMPARE(message->icon(), QMessageBox::Warning);
    // The message names the real path on the host, not the Windows path.
    QVERIFY2(message->text().contains(file), qPrintable(message->text()));
    QVERIFY2(message->text().contains(reason), qPrintable(message->text()));
    // The typed address must survive the failure, or the user would have to enter it again.
    QCOMPARE(window->RichTextBox5->Text(), address);
    QVERIFY(window->isVisible());

    // A failed save must not create the missing install folder, remove the folder in the way, or
    // change an old file.
    if (blocker == QLatin1String("missing folder"))
        QVERIFY(!QFileInfo::exists(m_drives->hostPath(InstallFolder)));
    else if (blocker == QLatin1String("folder"))
        QVERIFY(QFileInfo(file).isDir());
    else if (blocker == QLatin1String("file for folder"))
        QCOMPARE(TestDrives::readFile(install), old);
    else
        QCOMPARE(TestDrives::readFile(file), old);
    if (blocker == QLatin1String("file for folder")) {
        // Nothing was written beside it either.
        QCOMPARE(QDir(QFileInfo(install).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Pellisto")});
    } else if (blocker != QLatin1String("missing folder")) {
        // Hidden files are listed too, because a temporary file left by a failed save may be one.
        // For "folder" the list is empty, as QDir::Files leaves folders out.
        QCOMPARE(QDir(m_drives->hostPath(InstallFolder)).entryList(QDir::Files | QDir::Hidden),
                 blocker == QLatin1String("folder") ? QStringList() : QStringList{QStringLiteral("search.rtf")});
    }

    // Dismissed, the user may try again: this time it is saved.
    QTest::keyClick(message, Qt::Key_Escape);
    // Waits until the message is deleted, not just hidden; findChild would still find a hidden
    // one, and the last check would fail.
    QTRY_VERIFY(!window->findChild<QMessageBox *>());
    // Takes the obstacle away as a user would. For the size limit and the read-only folder there
    // is nothing to do, as the block above has ended them.
    if (blocker == QLatin1String("folder"))
        QVERIFY(QDir(file).removeRecursively());
    else if (blocker == QLatin1String("file for folder"))
        QVERIFY(QFile::remove(install));
    // mkpath also succeeds when the folder already exists, so the cases that still have it pass
    // through unharmed.
    if (blocker != QLatin1String("folder"))
        QVERIFY(QDir().mkpath(m_drives->hostPath(InstallFolder)));
    QTest::mouseClick(window->Command14, Qt::LeftButton);
    QCOMPARE(pageAddressIn(SearchPage), address);
    QVERIFY(!window->findChild<QMessageBox *>());
}

// The program dies in the middle of the save: the old page address stays whole and
// nothing half-written is left beside it.
void TestFrmpreferences::killedSaveKeepsOldFile()
{
    const QByteArray old = "{\\rtf1\\ansi http://old.example/\\par}";
    QVERIFY(m_drives->writeFile(SearchPage, old));
    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The long address makes the new file clearly larger than the old one, so a partial write
    // could not pass for the old contents.
    window->RichTextBox5->setText(QStringLiteral("http://new.example/") + QString(8000, QLatin1Char('a')));

    const KilledWrite::Outcome outcome = KilledWrite::run([window] {
        QTest::mouseClick(window->Command14, Qt::LeftButton);
    });
    // These two checks come first: unless the program was killed while writing in this folder, an
    // unchanged file would prove nothing.
    QVERIFY(outcome.killed);
    QVERIFY2(outcome.wasWritingIn(m_drives->hostPath(InstallFolder)), qPrintable(outcome.openFiles.join(u'\n')));

    QCOMPARE(TestDrives::readFile(m_drives->hostPath(SearchPage)), old);
    QCOMPARE(pageAddressIn(SearchPage), QStringLiteral("http://old.example/"));
    // Hidden entries and folders are listed as well, so any leftover of the broken save would
    // show.
    QCOMPARE(QDir(m_drives->hostPath(InstallFolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("search.rtf")});
}

// Not a dialog: no button answers Enter or Escape.
void TestFrmpreferences::enterAndEscapeDoNothingSpecial()
{
    // With the folder in place, a save set off by Enter would succeed and be found by the last
    // check.
    QVERIFY(QDir().mkpath(m_drives->hostPath(InstallFolder)));
    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        QVERIFY(!button->isDefault());
        // An autoDefault button would answer Enter once it has the focus, even if it is not the
        // default one.
        QVERIFY(!button->autoDefault());
    }
    // With the focus on "Done!", an answer to Enter would close the window.
    window->Command10->setFocus();
    QTest::keyClick(window->Command10, Qt::Key_Return);
    QTest::keyClick(window->Command10, Qt::Key_Enter);
    QTest::keyClick(window, Qt::Key_Escape);
    // With the focus on "OK", an answer to Enter would save the row instead.
    window->Command14->setFocus();
    QTest::keyClick(window->Command14, Qt::Key_Return);
    QCOMPARE(Frmpreferences::existing(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(QDir(m_drives->hostPath(InstallFolder)).entryList(QDir::Files), QStringList());
}

void TestFrmpreferences::internetOptions_data()
{
    QTest::addColumn<QStringList>("programs");  // stand-ins placed in the drives
    QTest::addColumn<QStringList>("expected");  // "program|argument" for each start

    const QString bare = QStringLiteral("inetcpl.cpl");
    const QString system = QStringLiteral("c:\\windows\\system\\inetcpl.cpl");
    const QString system32 = QStringLiteral("c:\\windows\\system32\\inetcpl.cpl");
    const QString winntC = QStringLiteral("C:\\Winnt\\system32\\Control.exe");
    const QString winntD = QStringLiteral("D:\\Winnt\\system32\\Control.exe");
    const QString winntE = QStringLiteral("E:\\Winnt\\system32\\Control.exe");
    const QString windowsC = QStringLiteral("C:\\WINDOWS\\Control.exe");
    const QString windowsD = QStringLiteral("D:\\WINDOWS\\Control.exe");
    const QString windowsE = QStringLiteral("E:\\WINDOWS\\Control.exe");
    // Gives the same "program|argument" form that the test builds from the recorded lines.
    const auto start = [](const QString &program, const QString &argument) {
        return program + QLatin1Char('|') + argument;
    };

    // With no program to start, the click does nothing and shows no message.
    QTest::newRow("none present") << QStringList() << QStringList();
    // The one on C: under WINDOWS is started twice, first with the path under system, then with
    // the one under system32.
    QTest::newRow("C:\\WINDOWS, twice") << QStringList{windowsC}
                                        << QStringList{start(windowsC, system), start(windowsC, system32)};
    QTest::newRow("D:\\Winnt only") << QStringList{winntD} << QStringList{start(winntD, bare)};
    // Six programs give seven starts: three under Winnt with the bare name, two on C: under
    // WINDOWS, and one each on D: and E: with the system32 path.
    QTest::newRow("every one") << QStringList{winntC, winntD, winntE, windowsC, windowsD, windowsE}
                               << QStringList{start(winntC, bare), start(winntD, bare), start(winntE, bare),
                                              start(windowsC, system), start(windowsC, system32),
                                              start(windowsD, system32), start(windowsE, system32)};
}

// Each stand-in records where it was started from and its arguments, one file a start.
void TestFrmpreferences::internetOptions()
{
    QFETCH(QStringList, programs);
    QFETCH(QStringList, expected);
    QTemporaryDir records;
    QVERIFY(records.isValid());
    // The shell's process number names the record, so two starts of one program do not overwrite
    // each other. The lines go to a ".part" file that is then renamed, so a record appears under
    // its final name only when complete.
    const QByteArray script = "#!/bin/sh\n"
                              "f='" + records.path().toUtf8() + "'/$$\n"
                              "printf '%s\\n' \"$0\" \"$@\" > \"$f.part\"\n"
                              "mv \"$f.part\" \"$f\"\n";
    // The script records the host path it was started from, and this table turns it back into the
    // Windows path used in the test data.
    QHash<QString, QString> programOf; // host path -> Windows path
    for (const QString &program : programs) {
        QVERIFY(m_drives->writeFile(program, script));
        const QString host = m_drives->hostPath(program);
        // Without the right to execute, the system would refuse to start the script.
        QVERIFY(QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        programOf.insert(host, program);
    }

    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->Comman17, Qt::LeftButton);
    QVERIFY(window->isVisible());
    QVERIFY(!window->findChild<QMessageBox *>());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    const auto finished = [&records] {
        // Names of digits alone are finished records; the pattern leaves out the ".part" files
        // still being written.
        return QDir(records.path()).entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("^\\d+$")));
    };
    // The programs run on their own after the click, so their records are awaited for up to 20
    // seconds.
    QTRY_COMPARE_WITH_TIMEOUT(finished().size(), expected.size(), 20000);
    QStringList started;
    for (const QString &name : finished()) {
        const QStringList lines = QString::fromUtf8(TestDrives::readFile(records.filePath(name))).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3); // program, one argument, end of the last line
        QVERIFY2(programOf.contains(lines.at(0)), qPrintable(lines.at(0)));
        started.append(programOf.value(lines.at(0)) + QLatin1Char('|') + lines.at(1));
    }
    // The records are listed by process number, which need not follow the order of the starts.
    // Sorting both lists drops the order but keeps duplicates, so a start too many would still
    // show.
    started.sort();
    expected.sort();
    QCOMPARE(started, expected);
}

// With the keyboard alone: the focus starts in the first box; Tab goes from each box to its
// row's buttons, then to the next row, and never types a tab character into a box.
void TestFrmpreferences::tabFollowsTheRows()
{
    Frmpreferences::showPreferences();
    Frmpreferences *window = Frmpreferences::existing();
    // Being exposed is not enough here, as the keyboard focus goes to a widget of the active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The window opens with the focus in its first box.
    QTRY_VERIFY(QApplication::focusWidget());
    // The box passes the focus on to its inner view, so the proxy is what holds it.
    QCOMPARE(QApplication::focusWidget(), window->RichTextBox5->focusProxy());

    const auto nameOf = [](QWidget *widget) {
        // A box hands the focus to the view it shows.
        for (; widget; widget = widget->parentWidget()) {
            // The first named widget on the way up is taken, so an unnamed view is reported under
            // the name of its box.
            if (!widget->objectName().isEmpty())
                return widget->objectName();
        }
        return QString();
    };
    QStringList order{nameOf(QApplication::focusWidget())};
    // Seven Tabs from the first box give eight names. The key goes to whichever widget has the
    // focus at that moment, as the keyboard would send it.
    for (int step = 0; step < 7; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(nameOf(QApplication::focusWidget()));
    }
    QCOMPARE(order, (QStringList{"RichTextBox5", "Command14", "Command15", "RichTextBox10", "Command11",
                                 "Command12", "Command10", "Comman17"}));
    // Both boxes had the focus when Tab was pressed, so a tab character taken as text would be
    // found here.
    QCOMPARE(window->RichTextBox5->Text(), QString());
    QCOMPARE(window->RichTextBox10->Text(), QString());
}

// The widgets need a full QApplication, which this macro sets up, unlike the guiless one.
QTEST_MAIN(TestFrmpreferences)
#include "tst_frmpreferences.moc"
