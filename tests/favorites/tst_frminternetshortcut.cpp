/*
 * Drives the favorites window through its own widgets and checks the two files that a save leaves
 * in the private drives folder. A test opens the window, fills its fields by key presses or by the
 * calls that follow a browser's page, clicks the save button, then reads the message box and the
 * files. The window is a single instance: existing() gives it while it is loaded and null after a
 * save, Cancel or the close box, so tests use it to tell whether the window stayed open. The
 * folders are made before the window and outlive it.
 */
#include "favoritesfolders.h"
#include "filesizelimit.h"
#include "killedwrite.h"
#include "readonlyfolder.h"

#include "components/richtextbox.h"
#include "favorites/frminternetshortcut.h"
#include "favorites/internetshortcut.h"
#include "platform/twips.h"
#include "windowteardown.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
const QString Caption = QStringLiteral("Add To Olvane And Internet Explorer Favorites");
const QString OldAddress = QStringLiteral("http://old.example/");

// Opens the window and waits until it is active, because the focus checks and key presses that
// follow depend on it. Returns null when there is no window or it does not become active in time,
// so callers check the result before using it.
frminternetshortcut *shownWindow()
{
    frminternetshortcut::showWindow();
    frminternetshortcut *window = frminternetshortcut::existing();
    if (window && !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

// Types text as key presses that carry each character (QTest::keyClicks takes ASCII only).
void typeText(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        const char16_t upper = c.toUpper().unicode();
        // Qt's key codes up to 0xFF equal the upper-case Latin-1 character: "a" gives 0x41, Key_A,
        // and "ü" gives 0xDC. A character such as "例" has no such code, so it goes out as
        // Key_unknown and only the event's text carries it.
        const auto key = upper < 0x100 ? Qt::Key(upper) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, field, key, QString(c), Qt::NoModifier);
    }
}

// Replaces a field's text as the user would: select all, delete, type.
void typeInto(QLineEdit *field, const QString &text)
{
    // QLineEdit emits textEdited for key presses but not for setText(), so text entered this way
    // counts as the user's own edit.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
}

// The message the window shows, or "" when it shows none.
QString messageOf(frminternetshortcut *window)
{
    // A box that exists but is hidden counts as no message, so visibility decides and not the mere
    // presence of the child.
    auto *box = window->findChild<QMessageBox *>(QStringLiteral("SaveMessage"));
    return box && box->isVisible() ? box->text() : QString();
}

// Does nothing when there is no box. Callers then wait with QTRY_COMPARE until messageOf() is
// empty, since the box may need a turn of the event loop to go away.
void dismissMessage(frminternetshortcut *window)
{
    if (auto *box = window->findChild<QMessageBox *>(QStringLiteral("SaveMessage")))
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
}
} // namespace

class TestFrmInternetShortcut : public QObject
{
    Q_OBJECT

private:
    // Held by the test object and not by each test, so cleanup() releases the folders even when a
    // failed check returns from the test early.
    std::unique_ptr<FavoritesFolders> m_folders;

    // A favorite saved earlier under that description, with OldAddress.
    bool writeOldFavorite(const QString &description) const
    {
        // The shortcut gets its full format from fileContent(), while the favorites file holds the
        // bare address. The result is true only if both writes succeed.
        return m_folders->drives.writeFile(m_folders->shortcutFile(description), InternetShortcut::fileContent(OldAddress))
               && m_folders->drives.writeFile(m_folders->favoritesFile(description), OldAddress.toUtf8());
    }

    // Nothing written anywhere in the drives folder but the two empty folders.
    bool nothingWritten() const
    {
        // entries() includes hidden names, so a forgotten temporary file counts as written. A
        // missing folder also lists as empty, so this says nothing about whether the folders still
        // exist.
        return FavoritesFolders::entries(m_folders->favorites()).isEmpty()
               && FavoritesFolders::entries(m_folders->install()).isEmpty();
    }

private slots:
    void init()
    {
        m_folders = std::make_unique<FavoritesFolders>();
        QVERIFY(m_folders->isValid());
        // A window left from an earlier row would bring its text and edits into this one.
        QVERIFY(!frminternetshortcut::existing());
    }
    void cleanup()
    {
        // The windows go first, while the folders they save into are still there.
        deleteSingleInstanceWindows();
        m_folders.reset();
    }

    void layout()
    {
        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        QCOMPARE(window->objectName(), QStringLiteral("frminternetshortcut"));
        QCOMPARE(window->windowTitle(), Caption);
        QVERIFY(window->windowFlags() & Qt::Tool);
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // A twip is 1/1440 inch, so at 96 dpi fifteen make a pixel and the window would measure
        // 667 by 149 pixels.
        QCOMPARE(window->size(), Twips::toPixels(10005, 2235));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->font().family(), QStringLiteral(".VnTime"));
        QCOMPARE(window->font().pointSizeF(), 12.0);

        // The designed state of one child widget: its object name, its text and its left, top,
        // width and height in twips. The text is compared for labels and buttons only; the fields
        // are checked to be empty further down.
        struct Control
        {
            QWidget *widget;
            const char *name;
            QString text;
            QRect twips;
        };
        const Control controls[] = {
            {window->Label1,
             "Label1",
             QStringLiteral("Save As or Enter Internet Address Below"),
             {120, 120, 4695, 255}},
            {window->Text1, "Text1", QString(), {120, 480, 9735, 285}},
            {window->Label2,
             "Label2",
             QStringLiteral("Save As or Enter Description Below"),
             {120, 840, 5055, 255}},
            {window->Text2, "Text2", QString(), {120, 1200, 9735, 285}},
            {window->Command2, "Command2", QStringLiteral("Cancel and Close"), {120, 1680, 2175, 495}},
            {window->Command1,
             "Command1",
             QStringLiteral("Save To Olvane and Internet Explorer Favorites Now"),
             {2400, 1680, 7575, 495}},
        };
        for (const Control &control : controls) {
            QCOMPARE(control.widget->objectName(), QString::fromLatin1(control.name));
            // For Text1 at 96 dpi, {120, 480, 9735, 285} would give a field at 8, 32 that is 649
            // pixels wide and 19 high.
            const QRect designed = Twips::toPixels(control.twips.x(), control.twips.y(),
                                                   control.twips.width(), control.twips.height());
            if (auto *label = qobject_cast<QLabel *>(control.widget)) {
                QCOMPARE(label->text(), control.text);
                // As designed, or larger where the font needs more room for the whole text.
                QCOMPARE(label->pos(), designed.topLeft());
                QVERIFY(label->height() >= designed.height());
                QVERIFY(label->height() >= label->sizeHint().height());
                QVERIFY(label->width() >= designed.width());
                QVERIFY(label->width() >= label->sizeHint().width());
            } else {
                QCOMPARE(control.widget->geometry(), designed);
            }
            if (auto *button = qobject_cast<QPushButton *>(control.widget)) {
                QCOMPARE(button->text(), control.text);
                // In a QDialog, Enter presses the default button, so neither button may be one or
                // become one by taking the focus. enterAndEscapeDoNothing() tests the behaviour
                // itself.
                QVERIFY(!button->isDefault() && !button->autoDefault());
                QCOMPARE(button->font().family(), QStringLiteral(".VnTime"));
            }
            if (auto *field = qobject_cast<QLineEdit *>(control.widget)) {
                QCOMPARE(field->text(), QString());
                // The fields have a smaller font of their own and do not take over the window's 12
                // points.
                QCOMPARE(field->font().family(), QStringLiteral("MS Sans Serif"));
                QCOMPARE(field->font().pointSizeF(), 8.25);
            }
        }

        const QRect screen = window->screen()->geometry();
        // Centred on the screen, as far as the frame's size was known when it loaded.
        const QRect frame = window->frameGeometry();
        // A window centred by its inner size is off by half of what the frame adds, plus one pixel
        // for rounding. If the frame added 8 pixels in width and 34 in height, the slack would be
        // 34 / 2 + 1 = 18.
        const int slack = qMax(frame.width() - window->width(), frame.height() - window->height()) / 2 + 1;
        QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= slack);
        QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= slack);

        // The save button has the focus; Tab goes on to the address, the description,
        // the cancel button and round again.
        QTRY_COMPARE(QApplication::focusWidget(), window->Command1);
        // The list starts after the save button and ends with it, so the loop proves that the tab
        // order closes into a ring. Each key goes to the widget that got the focus in the step
        // before.
        const QWidget *order[] = {window->Text1, window->Text2, window->Command2, window->Command1};
        for (const QWidget *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    // The shortcut's fixed part takes 26 bytes: 20 for the "[InternetShortcut]" line with its CR
    // LF, 4 for "URL=" and 2 for the last CR LF. Each size is that plus the address counted in
    // UTF-8 bytes.
    void savesBothFilesByteExact_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("typed"); // else the browser windows filled the fields
        QTest::addColumn<int>("shortcutSize");
        // Nine bytes of address and the 26 fixed ones make 35.
        QTest::newRow("nine characters") << "http://x/"
                                         << "Nine" << true << 35;
        QTest::newRow("blanks in the description") << "http://www.example.org/a%20b.html"
                                                   << " My  favourite page " << true << 33 + 26;
        // 28 characters, of which "ü" and "ß" take two bytes each, give 30.
        QTest::newRow("non-ASCII typed") << "http://bücher.example/straße"
                                         << "Bücher" << true << 30 + 26;
        // The five Japanese characters of the address take three bytes each, 15 in all, and the 11
        // ASCII ones bring it to 26.
        QTest::newRow("non-Latin typed") << "http://例え.jp/ページ"
                                         << "例え — テスト" << true << 26 + 26;
        // Both blanks count towards the 11 bytes, so trimming the address would show in the size
        // as well as in the content.
        QTest::newRow("blanks around the address are kept") << " http://x/ "
                                                            << "Blanks" << false << 11 + 26;
    }
    void savesBothFilesByteExact()
    {
        QFETCH(QString, address);
        QFETCH(QString, description);
        QFETCH(bool, typed);
        QFETCH(int, shortcutSize);
        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        if (typed) {
            typeInto(window->Text1, address);
            typeInto(window->Text2, description);
        } else {
            window->followPageAddress(address);
            window->followPageTitle(description);
        }
        // Settles first that the fields hold the exact text, so that a later difference in the
        // files must come from saving.
        QCOMPARE(window->Text1->text(), address);
        QCOMPARE(window->Text2->text(), description);
        QTest::mouseClick(window->Command1, Qt::LeftButton);

        // The window pointer is still read after the save has closed the window. That works only
        // while the deletion waits for the event loop, so nothing from here to the end of the test
        // may run events, as a QTRY macro would.
        QCOMPARE(messageOf(window), QString());
        const QByteArray shortcut = TestDrives::readFile(m_folders->shortcutFile(description));
        QCOMPARE(shortcut, "[InternetShortcut]\r\nURL=" + address.toUtf8() + "\r\n");
        // The expected size is counted by hand in the data rows, independently of the string built
        // in the line above.
        QCOMPARE(shortcut.size(), shortcutSize);
        QCOMPARE(TestDrives::readFile(m_folders->favoritesFile(description)), address.toUtf8());
        // Nothing else, no temporary file left.
        QCOMPARE(FavoritesFolders::entries(m_folders->favorites()), QStringList {description + ".url"});
        QCOMPARE(FavoritesFolders::entries(m_folders->install()), QStringList {description + ".favorites"});
        // A saved favorite closes the window.
        QVERIFY(!window->isVisible());
        QVERIFY(!frminternetshortcut::existing());
    }

    void secondSaveReplacesBothFiles()
    {
        // The first address is the longer one, so a second save that only wrote over the start of
        // the files would leave part of it behind.
        for (const QString &address :
             {QStringLiteral("http://www.example.org/a-rather-long-first-address.html"),
              QStringLiteral("http://second.example/")}) {
            frminternetshortcut *window = shownWindow();
            QVERIFY(window);
            window->followPageAddress(address);
            window->followPageTitle(QStringLiteral("Same Name"));
            QTest::mouseClick(window->Command1, Qt::LeftButton);
            // Waiting until the first window is gone makes the next pass open a new one, with
            // empty fields that follow the page again.
            QTRY_VERIFY(!frminternetshortcut::existing());
        }
        QCOMPARE(TestDrives::readFile(m_folders->shortcutFile("Same Name")),
                 QByteArray("[InternetShortcut]\r\nURL=http://second.example/\r\n"));
        QCOMPARE(TestDrives::readFile(m_folders->favoritesFile("Same Name")),
                 QByteArray("http://second.example/"));
        // One name in each folder shows that the second save replaced the files instead of adding
        // numbered copies.
        QCOMPARE(FavoritesFolders::entries(m_folders->favorites()).size(), 1);
        QCOMPARE(FavoritesFolders::entries(m_folders->install()).size(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        const QString page = QStringLiteral("http://www.example.org/");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "Enter an Internet address and a description, then save.";
        QTest::newRow("no address") << ""
                                    << "Title"
                                    << "Enter an Internet address, then save.";
        QTest::newRow("no description") << page << ""
                                        << "Enter a description, then save.";
        // The nine printable characters that Windows forbids in file names. The address is valid
        // in these rows, so only the description can cause the refusal, and the message has to
        // name the very character.
        for (const char *c : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"}) {
            QTest::addRow("description with %s", c)
                << page << QStringLiteral("What is %1 this").arg(QLatin1String(c))
                << QStringLiteral(
                       "A file name cannot hold the character %1: remove it from the description, then save.")
                       .arg(QLatin1String(c));
        }
        // Control characters get a message that does not quote them, as a line break or a tab
        // would not be readable in it.
        const QString controlInDescription = QStringLiteral(
            "The description holds a line break or another control character: remove it, then save.");
        QTest::newRow("line break in the description") << page << "Two\r\nlines" << controlInDescription;
        QTest::newRow("tab in the description") << page << "A\ttab" << controlInDescription;
        // A shortcut holds one key per line, so this address written as it stands would end the
        // URL line early and add "IconFile=x" as a key of its own.
        QTest::newRow("line break in the address")
            << "http://a.example/\r\nIconFile=x"
            << "Title"
            << "The address holds a line break or another control character: remove it, then save.";
    }
    void refusals()
    {
        QFETCH(QString, address);
        QFETCH(QString, description);
        QFETCH(QString, message);
        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        // The fields are filled by the page calls, which can carry line breaks and tabs just as a
        // page's title might.
        window->followPageAddress(address);
        window->followPageTitle(description);
        QTest::mouseClick(window->Command1, Qt::LeftButton);

        // Read after mouseClick() has returned, so the window has to show its message without
        // blocking in exec(); a nested event loop would hang the test at the click.
        QCOMPARE(messageOf(window), message);
        QVERIFY(nothingWritten());
        dismissMessage(window);
        QTRY_COMPARE(messageOf(window), QString());
        QCOMPARE(frminternetshortcut::existing(), window);
        QVERIFY(window->isVisible());
        // Once the box is gone the window has to become active again by itself, ready for the
        // correction.
        QTRY_COMPARE(QApplication::activeWindow(), window);
        // A refusal leaves the text exactly as it was, forbidden characters included, so that the
        // user can correct it.
        QCOMPARE(window->Text1->text(), address);
        QCOMPARE(window->Text2->text(), description);
        // Checked a second time because closing the message must not set off a late save.
        QVERIFY(nothingWritten());
    }

    void refusedSaveCanBeRetried()
    {
        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        window->followPageAddress(QStringLiteral("http://www.example.org/faq"));
        window->followPageTitle(QStringLiteral("Questions?"));
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        QVERIFY(!messageOf(window).isEmpty());
        dismissMessage(window);
        QTRY_COMPARE(messageOf(window), QString());

        // The cursor stands at the end of the text, so Backspace removes the question mark and
        // "Questions" is a usable file name.
        QTest::keyClick(window->Text2, Qt::Key_Backspace);
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        QTRY_VERIFY(!frminternetshortcut::existing());
        QCOMPARE(TestDrives::readFile(m_folders->favoritesFile("Questions")),
                 QByteArray("http://www.example.org/faq"));
        QVERIFY(QFileInfo::exists(m_folders->shortcutFile("Questions")));
    }

    void writeFailures_data()
    {
        // The value names what is put out of order before the click, and the test derives from it
        // which of the two files must fail.
        QTest::addColumn<QString>("failing"); // "favorites", "install", "both full", "favorites missing"
        QTest::newRow("favorites folder read-only") << "favorites";
        QTest::newRow("install folder read-only") << "install";
        QTest::newRow("disk full") << "both full";
        QTest::newRow("favorites folder missing") << "favorites missing";
    }
    void writeFailures()
    {
        QFETCH(QString, failing);
        const QString description = QStringLiteral("Kept");
        const QByteArray oldShortcut = InternetShortcut::fileContent(OldAddress);
        const QByteArray oldFavorites = OldAddress.toUtf8();
        // Both old files exist beforehand, so each half can show either its new content or its
        // untouched old one.
        QVERIFY(writeOldFavorite(description));
        // Longer than the old files and than the size limit below.
        const QString address = QStringLiteral("http://new.example/") + QString(300, QLatin1Char('n'));

        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        window->followPageAddress(address);
        window->followPageTitle(description);
        {
            // Declared outside the branches so that the chosen obstacle lasts through the click.
            // The end of the block lifts it again before the files are examined.
            std::unique_ptr<ReadOnlyFolder> readOnly;
            std::unique_ptr<FileSizeLimit> limit;
            if (failing == QLatin1String("favorites") || failing == QLatin1String("install")) {
                readOnly = std::make_unique<ReadOnlyFolder>(
                    failing == QLatin1String("favorites") ? m_folders->favorites() : m_folders->install());
                if (!readOnly->isReadOnly())
                    QSKIP("this system does not let a test make a folder read-only");
            } else if (failing == QLatin1String("both full")) {
                // The new address is 19 + 300 = 319 bytes and the shortcut 345, both over the
                // limit of 100, so both writes fail.
                limit = std::make_unique<FileSizeLimit>(100);
                QVERIFY(limit->isValid());
            } else {
                // Removes the whole folder, not just its access rights, so here no old shortcut is
                // left to compare.
                QVERIFY(QFile::remove(m_folders->shortcutFile(description)));
                QVERIFY(QDir(m_folders->favorites()).removeRecursively());
            }
            QTest::mouseClick(window->Command1, Qt::LeftButton);
        }

        // The shortcut gets through only in the "install" row, the favorites file in "favorites"
        // and "favorites missing"; "both full" stops both. The two writes are independent: a
        // failed shortcut must not keep the favorites file from being written.
        const bool shortcutFails = failing != QLatin1String("install");
        const bool favoritesFails = failing == QLatin1String("install")
                                    || failing == QLatin1String("both full");
        const QString message = messageOf(window);
        QVERIFY2(message.contains(QStringLiteral("not saved")), qPrintable(message));
        if (failing == QLatin1String("favorites missing")) {
            QVERIFY2(message.contains(QStringLiteral("Kept.url: the favorites folder ")
                                      + m_folders->favorites() + QStringLiteral(" does not exist.")),
                     qPrintable(message));
            // Not written into the root folder instead.
            QVERIFY(!QFileInfo::exists(QStringLiteral("/Kept.url")));
            // Nor may it land at the top of drive C, where a path that had lost its folder would
            // point.
            QVERIFY(!QFileInfo::exists(m_folders->drives.root() + QStringLiteral("/c/Kept.url")));
        } else if (shortcutFails) {
            QVERIFY2(message.contains(m_folders->shortcutFile(description) + QStringLiteral(": ")),
                     qPrintable(message));
            QCOMPARE(TestDrives::readFile(m_folders->shortcutFile(description)), oldShortcut);
            // A single name means that the failed write took its temporary file away.
            QCOMPARE(FavoritesFolders::entries(m_folders->favorites()), QStringList {"Kept.url"});
        } else {
            // With only the install folder blocked, the new shortcut is in place although the save
            // as a whole is reported as failed.
            QCOMPARE(TestDrives::readFile(m_folders->shortcutFile(description)),
                     InternetShortcut::fileContent(address));
        }
        if (favoritesFails) {
            QVERIFY2(message.contains(m_folders->favoritesFile(description) + QStringLiteral(": ")),
                     qPrintable(message));
            QCOMPARE(TestDrives::readFile(m_folders->favoritesFile(description)), oldFavorites);
            QCOMPARE(FavoritesFolders::entries(m_folders->install()), QStringList {"Kept.favorites"});
        } else {
            // The message may name only what failed; the file that was saved must not appear in
            // it.
            QVERIFY2(!message.contains(QStringLiteral(".favorites")), qPrintable(message));
            QCOMPARE(TestDrives::readFile(m_folders->favoritesFile(description)), address.toUtf8());
        }
        // This is the system's own text for the error that a size limit causes, so the message has
        // to pass the real reason on and not a general one.
        if (failing == QLatin1String("both full"))
            QVERIFY2(message.contains(QStringLiteral("File too large")), qPrintable(message));

        // The window stays open for another try.
        dismissMessage(window);
        QTRY_COMPARE(messageOf(window), QString());
        QCOMPARE(frminternetshortcut::existing(), window);
        QVERIFY(window->isVisible());
        // The address is still in its field, so the user can save again without entering it anew.
        QCOMPARE(window->Text1->text(), address);
    }

    // The program dies in the middle of a save: the older files stay whole and nothing
    // half-written is left beside them.
    void killedSaveKeepsOldFiles_data()
    {
        // Decides which of the two writes the kill has to hit.
        QTest::addColumn<bool>("inFavoritesFile"); // killed in the second file, not the first
        QTest::newRow("killed writing the shortcut") << false;
        QTest::newRow("killed writing the favorites file") << true;
    }
    void killedSaveKeepsOldFiles()
    {
        QFETCH(bool, inFavoritesFile);
        const QString description = QStringLiteral("Kept");
        const QByteArray oldShortcut = InternetShortcut::fileContent(OldAddress);
        const QByteArray oldFavorites = OldAddress.toUtf8();
        QVERIFY(writeOldFavorite(description));
        // The shortcut is saved first; without its folder it fails at once.
        if (inFavoritesFile)
            QVERIFY(QDir(m_folders->favorites()).removeRecursively());
        // The new content is far longer than the old 19 bytes, so a partly overwritten file could
        // not pass for the old one.
        const QString address = QStringLiteral("http://new.example/") + QString(6000, QLatin1Char('n'));

        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        window->followPageAddress(address);
        window->followPageTitle(description);
        // The click is handed over as a function because the save has to die while this process
        // lives on to read the outcome and the folders.
        const KilledWrite::Outcome outcome = KilledWrite::run([window] {
            QTest::mouseClick(window->Command1, Qt::LeftButton);
        });
        QVERIFY(outcome.killed);
        // Without this check, a kill that came before or after the write would leave the files
        // whole too, and the test would pass without having shown anything.
        QVERIFY2(outcome.wasWritingIn(inFavoritesFile ? m_folders->install() : m_folders->favorites()),
                 qPrintable(outcome.openFiles.join(u'\n')));

        // Holds in both rows: either the save died before it came to this file, or it died while
        // writing the replacement, which must not touch the old file.
        QCOMPARE(TestDrives::readFile(m_folders->favoritesFile(description)), oldFavorites);
        QCOMPARE(FavoritesFolders::entries(m_folders->install()), QStringList {"Kept.favorites"});
        if (inFavoritesFile) {
            // The save reports a missing favorites folder and does not create it.
            QVERIFY(!QFileInfo::exists(m_folders->favorites()));
        } else {
            QCOMPARE(TestDrives::readFile(m_folders->shortcutFile(description)), oldShortcut);
            QCOMPARE(FavoritesFolders::entries(m_folders->favorites()), QStringList {"Kept.url"});
        }
    }

    // The install folder is gone or a file stands in its place: the shortcut is saved,
    // the favorites file is not and the user is told which and why; nothing is left in
    // the way of the next try.
    void installFolderUnusable_data()
    {
        QTest::addColumn<bool>("fileInItsPlace");
        QTest::addColumn<QString>("reason");
        // Both reasons are the system's error texts, for a path that does not exist and for a path
        // that leads through a plain file.
        QTest::newRow("install folder missing") << false << "No such file or directory";
        QTest::newRow("a file in the install folder's place") << true << "Not a directory";
    }
    void installFolderUnusable()
    {
        QFETCH(bool, fileInItsPlace);
        QFETCH(QString, reason);
        const QString description = QStringLiteral("Elsewhere");
        const QString address = QStringLiteral("http://www.example.org/elsewhere");
        QVERIFY(QDir(m_folders->install()).removeRecursively());
        // The folder has to be gone first, since the file takes over its very path.
        if (fileInItsPlace)
            QVERIFY(m_folders->drives.writeFile(m_folders->install(), "not a folder"));
        const QString maker = QFileInfo(m_folders->install()).absolutePath();
        // Listed after the install folder was removed or replaced and before the save, so that the
        // later comparison shows just what the save itself did there.
        const QStringList besideBefore = FavoritesFolders::entries(maker);

        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        window->followPageAddress(address);
        window->followPageTitle(description);
        QTest::mouseClick(window->Command1, Qt::LeftButton);

        QTRY_VERIFY(!messageOf(window).isEmpty());
        const QString message = messageOf(window);
        QVERIFY2(message.contains(m_folders->favoritesFile(description) + QStringLiteral(": ")),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The shortcut was saved, so the message must not mention it.
        QVERIFY2(!message.contains(QStringLiteral(".url")), qPrintable(message));
        QCOMPARE(TestDrives::readFile(m_folders->shortcutFile(description)),
                 InternetShortcut::fileContent(address));
        // The same names as before mean that no folder was created and no temporary file was left
        // next to the install folder's place.
        QCOMPARE(FavoritesFolders::entries(maker), besideBefore);
        if (fileInItsPlace)
            QCOMPARE(TestDrives::readFile(m_folders->install()), QByteArray("not a folder"));
        else
            QVERIFY(!QFileInfo::exists(m_folders->install()));

        dismissMessage(window);
        QTRY_COMPARE(messageOf(window), QString());
        QCOMPARE(frminternetshortcut::existing(), window);
        // mkpath() fails where a plain file has the folder's name, so the file is removed first.
        if (fileInItsPlace)
            QVERIFY(QFile::remove(m_folders->install()));
        QVERIFY(QDir().mkpath(m_folders->install()));
        // The second click is made in the same window with the same fields. It writes the shortcut
        // again over the equal one and now gets the favorites file through too.
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        QTRY_VERIFY(!frminternetshortcut::existing());
        QCOMPARE(TestDrives::readFile(m_folders->favoritesFile(description)), address.toUtf8());
    }

    void singleInstanceAcrossEntries()
    {
        QVERIFY(!frminternetshortcut::existing());
        // instance() creates the window when there is none but leaves it hidden, whereas
        // existing() only looks.
        frminternetshortcut *hidden = frminternetshortcut::instance();
        QVERIFY(hidden);
        QCOMPARE(frminternetshortcut::instance(), hidden);
        QVERIFY(!hidden->isVisible());

        // The menu item and the toolbar button both come here.
        frminternetshortcut::showWindow();
        QCOMPARE(frminternetshortcut::existing(), hidden);
        QVERIFY(hidden->isVisible());
        hidden->followPageTitle(QStringLiteral("Kept while shown"));
        // Showing the window a second time must neither replace it nor reset its fields.
        frminternetshortcut::showWindow();
        QCOMPARE(frminternetshortcut::existing(), hidden);
        QCOMPARE(hidden->Text2->text(), QStringLiteral("Kept while shown"));
        // Counts the real top-level widgets by object name, which would reveal a second window
        // that existing() does not report.
        const QWidgetList windows = QApplication::topLevelWidgets();
        QCOMPARE(int(std::count_if(windows.cbegin(), windows.cend(),
                                   [](const QWidget *w) {
                                       return w->objectName() == QLatin1String("frminternetshortcut");
                                   })),
                 1);

        // Cancel unloads it: the next use makes a fresh, empty window.
        QTest::mouseClick(hidden->Command2, Qt::LeftButton);
        QVERIFY(!frminternetshortcut::existing());
        QVERIFY(nothingWritten());
        frminternetshortcut *fresh = shownWindow();
        QVERIFY(fresh);
        // The empty fields show that the window is new. Comparing pointers would not, as a new
        // object may get the old one's address.
        QCOMPARE(fresh->Text1->text(), QString());
        QCOMPARE(fresh->Text2->text(), QString());

        // So does the window's close box.
        fresh->close();
        QVERIFY(!frminternetshortcut::existing());
    }

    void fieldsFilledWhileHidden()
    {
        // A browser window's events load the window without showing it.
        frminternetshortcut::instance()->followPageTitle(QStringLiteral("A page"));
        frminternetshortcut *window = frminternetshortcut::existing();
        QVERIFY(window);
        // Filling a field loads the window but must not bring it up in front of the user.
        QVERIFY(!window->isVisible());
        window->followPageAddress(QStringLiteral("http://www.example.org/page"));

        // Showing keeps the window that was loaded hidden, with both texts received before.
        QCOMPARE(shownWindow(), window);
        QCOMPARE(window->Text1->text(), QStringLiteral("http://www.example.org/page"));
        QCOMPARE(window->Text2->text(), QStringLiteral("A page"));
        QTRY_COMPARE(QApplication::focusWidget(), window->Command1);
    }

    void lastBrowserEventWins()
    {
        frminternetshortcut *window = frminternetshortcut::instance();
        // Two browser windows loading pages in turn.
        window->followPageAddress(QStringLiteral("http://one.example/"));
        window->followPageTitle(QStringLiteral("One"));
        window->followPageAddress(QStringLiteral("http://two.example/"));
        window->followPageTitle(QStringLiteral("Two"));
        window->followPageTitle(QStringLiteral("One again"));
        // The two fields follow independently. Here the address is from page two while the title
        // came last from page one, and the visible window goes on following in the same way.
        QCOMPARE(shownWindow(), window);
        window->followPageAddress(QStringLiteral("http://three.example/"));
        QCOMPARE(window->Text1->text(), QStringLiteral("http://three.example/"));
        QCOMPARE(window->Text2->text(), QStringLiteral("One again"));
    }

    void userEditsSurviveBrowserEvents()
    {
        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        window->followPageAddress(QStringLiteral("http://page.example/"));
        window->followPageTitle(QStringLiteral("Page title"));

        // Typing stops the following for this field alone.
        typeInto(window->Text2, QStringLiteral("My name"));
        window->followPageTitle(QStringLiteral("Later title"));
        QCOMPARE(window->Text2->text(), QStringLiteral("My name"));
        // The untouched address still follows the pages.
        window->followPageAddress(QStringLiteral("http://later.example/"));
        QCOMPARE(window->Text1->text(), QStringLiteral("http://later.example/"));

        typeText(window->Text1, QStringLiteral("edited"));
        window->followPageAddress(QStringLiteral("http://even-later.example/"));
        QCOMPARE(window->Text1->text(), QStringLiteral("http://later.example/edited"));

        // The edited address reaches both files.
        QTest::mouseClick(window->Command1, Qt::LeftButton);
        QTRY_VERIFY(!frminternetshortcut::existing());
        // The file names come from the typed description, so they also show that "Later title" did
        // not get through to the save.
        QCOMPARE(TestDrives::readFile(m_folders->shortcutFile("My name")),
                 InternetShortcut::fileContent(QStringLiteral("http://later.example/edited")));
        QCOMPARE(TestDrives::readFile(m_folders->favoritesFile("My name")),
                 QByteArray("http://later.example/edited"));

        // Closing forgot the edits: a new window follows the pages again.
        frminternetshortcut *fresh = frminternetshortcut::instance();
        fresh->followPageTitle(QStringLiteral("Next page"));
        fresh->followPageAddress(QStringLiteral("http://next.example/"));
        QCOMPARE(fresh->Text2->text(), QStringLiteral("Next page"));
        QCOMPARE(fresh->Text1->text(), QStringLiteral("http://next.example/"));
    }

    // Return and the keypad's Enter have different key codes in Qt, so each has its own row.
    // Escape closes a QDialog by default, which this window must not do.
    void enterAndEscapeDoNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter in the address") << "Text1" << int(Qt::Key_Return);
        QTest::newRow("keypad Enter in the description") << "Text2" << int(Qt::Key_Enter);
        QTest::newRow("Escape in the address") << "Text1" << int(Qt::Key_Escape);
        QTest::newRow("Escape in the description") << "Text2" << int(Qt::Key_Escape);
        QTest::newRow("Escape on the save button") << "Command1" << int(Qt::Key_Escape);
    }
    void enterAndEscapeDoNothing()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        frminternetshortcut *window = shownWindow();
        QVERIFY(window);
        // Both fields hold valid text, so a key that did start a save would leave files behind and
        // be noticed.
        window->followPageAddress(QStringLiteral("http://www.example.org/"));
        window->followPageTitle(QStringLiteral("Example"));
        // The data rows name the widgets by object name, the same names that layout() checks.
        auto *target = window->findChild<QWidget *>(field);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        // Carries out pending deletions now, so that a window the key had closed would be gone
        // before the checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(frminternetshortcut::existing(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(messageOf(window), QString());
        QVERIFY(nothingWritten());
    }
};

// QTEST_MAIN sets up the QApplication that the window and its widgets need.
QTEST_MAIN(TestFrmInternetShortcut)
#include "tst_frminternetshortcut.moc"
