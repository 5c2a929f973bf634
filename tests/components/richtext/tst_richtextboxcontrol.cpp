/*
 * Drives a RichTextBox through its program-side calls and, once shown, through key presses in its
 * child RichTextView, then compares the text on both sides. The box holds the text with CR LF line
 * breaks, while the view's QTextDocument counts each break as one character, so positions in the
 * two differ from the second paragraph on. Showing the box is what creates the view, so tests that
 * need the view call show() before findChild. Files come from a TestDrives object that must be
 * filled before the box is given the path.
 */
#include "components/richtextbox.h"
#include "components/richtextview.h"
#include "testdrives.h"

#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

// Ends in a backslash so that a file name can be appended directly.
const QString InstallFolder = QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\");

// A help document as a word processor writes it: two paragraphs, the second one ending
// the document with its final paragraph mark.
const QByteArray HelpRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}\r\n"
    "{\\colortbl;\\red255\\green0\\blue0;}\r\n"
    "\\pard\\qc\\f0\\fs20 Help {\\b bold}\\par\r\n"
    "\\pard\\ql{\\f1\\fs36 big} {\\i\\ul it}{\\strike gone}{\\cf1 red}\\par\r\n"
    "}\r\n";

// The format of the character at `position` of a shown document.
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    // QTextCursor::charFormat describes the character before the cursor, so the cursor goes one
    // past the wanted character. Position 5 in "Help bold" puts it at 6, just after the "b".
    // Without the step, the answer would be the format of the blank.
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

} // namespace

// The box as a control: its selection, what it shows once shown, where it is placed.
class TestRichTextBoxControl : public QObject
{
    Q_OBJECT
private slots:
    void editsSelection_data();
    void editsSelection();
    void movingStartCollapsesSelection();
    void fileNameShowsFormattedDocument();
    void shownBoxFollowsEdits();
    void moveTakesTwips();
    void typingIntoEditableBox();
    void typingKeepsFormatsAround();
};

// Qt Test runs this before editsSelection and calls that test once per row. Values must be
// streamed in the order of the columns below.
void TestRichTextBoxControl::editsSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("selStart");   // after clamping
    QTest::addColumn<int>("selLength");  // after clamping
    QTest::addColumn<QString>("selText");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<int>("caret");      // SelStart after the edit

    const QString shortcut = QStringLiteral("[InternetShortcut]\r\nURL=http://x/\r\n");
    // A line break counts as two characters here: 18 for the bracketed header, 2 for CR LF and 4
    // for "URL=" make the length 24.
    QTest::newRow("cut the shortcut header") << shortcut << 0 << 24 << 0 << 24 << QStringLiteral("[InternetShortcut]\r\nURL=")
                                             << QString() << QStringLiteral("http://x/\r\n") << 0;
    // After an edit the caret stands behind the inserted text: start 2 plus three new characters
    // gives 5.
    QTest::newRow("replace the middle") << "abcdef" << 2 << 2 << 2 << 2 << "cd" << "XYZ" << "abXYZef" << 5;
    QTest::newRow("insert at the caret") << "abc" << 1 << 0 << 1 << 0 << "" << "--" << "a--bc" << 3;
    QTest::newRow("append at the end") << "abc" << 3 << 0 << 3 << 0 << "" << "d" << "abcd" << 4;
    // The start is clamped first, 10 to 3, which leaves no room for the length of 2, so the edit
    // becomes an append.
    QTest::newRow("start past the end") << "abc" << 10 << 2 << 3 << 0 << "" << "d" << "abcd" << 4;
    // The length is cut to what follows the start: 3 characters minus start 1 leaves 2.
    QTest::newRow("length past the end") << "abc" << 1 << 99 << 1 << 2 << "bc" << "" << "a" << 1;
    QTest::newRow("negative start") << "abc" << -5 << 1 << 0 << 1 << "a" << "" << "bc" << 0;
    // A negative length counts as 0 and does not select backwards, so the replacement is a plain
    // insertion.
    QTest::newRow("negative length") << "abc" << 1 << -1 << 1 << 0 << "" << "x" << "axbc" << 2;
    QTest::newRow("empty text, length minus one") << "" << 0 << -1 << 0 << 0 << "" << "" << "" << 0;
    QTest::newRow("whole text with a line break") << "line\r\n" << 0 << 6 << 0 << 6 << "line\r\n" << "" << "" << 0;
    // The inserted CR LF moves the caret by two, from 1 to 3.
    QTest::newRow("replace by a line break") << "ab" << 1 << 0 << 1 << 0 << "" << "\r\n" << "a\r\nb" << 3;
}

void TestRichTextBoxControl::editsSelection()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, selText);
    QFETCH(QString, replacement);
    QFETCH(QString, edited);
    QFETCH(int, caret);

    RichTextBox box;
    box.setText(text);
    // The start has to be set before the length, because setting it collapses the selection, as
    // movingStartCollapsesSelection checks.
    box.setSelStart(start);
    box.setSelLength(length);
    QCOMPARE(box.SelStart(), selStart);
    QCOMPARE(box.SelLength(), selLength);
    QCOMPARE(box.SelText(), selText);
    box.setSelText(replacement);
    QCOMPARE(box.Text(), edited);
    QCOMPARE(box.SelStart(), caret);
    QCOMPARE(box.SelLength(), 0);
}

void TestRichTextBoxControl::movingStartCollapsesSelection()
{
    RichTextBox box;
    box.setText(QStringLiteral("abcdef"));
    box.setSelStart(1);
    box.setSelLength(3);
    box.setSelStart(2);
    QCOMPARE(box.SelLength(), 0);
    // Selects again, so that the new text set next has a non-empty selection at a non-zero start
    // to reset.
    box.setSelLength(2);
    box.setText(QStringLiteral("xy"));
    QCOMPARE(box.SelStart(), 0);
    QCOMPARE(box.SelLength(), 0);
}

// The help window names its file with a differently cased folder and shows it formatted;
// only a shown box builds a view.
void TestRichTextBoxControl::fileNameShowsFormattedDocument()
{
    TestDrives drives;
    QVERIFY(drives.writeFile(InstallFolder + QStringLiteral("help.rtf"), HelpRtf));
    // Differs from InstallFolder in the case of one folder name. The file must still be found,
    // while FileName() has to return the spelling it was given.
    const QString helpName = QStringLiteral("C:\\Program Files\\Zarneth\\pellisto\\help.rtf");

    RichTextBox box;
    box.setFileName(helpName);
    QCOMPARE(box.FileName(), helpName);
    // The RTF syntax is gone and the final paragraph mark adds no trailing line break. This holds
    // before the box is shown, so the text does not depend on a view.
    QCOMPARE(box.Text(), QStringLiteral("Help bold\r\nbig itgonered"));
    QVERIFY(!box.findChild<RichTextView *>());

    box.Move(0, 0, 6000, 3000);
    box.show();
    auto *view = box.findChild<RichTextView *>();
    QVERIFY(view);
    QVERIFY(view->isReadOnly());
    QCOMPARE(view->geometry(), box.rect());
    // This pointer is used again after the edit below, so the view has to keep the same
    // QTextDocument when its content changes.
    QTextDocument *document = view->document();
    QCOMPARE(document->toPlainText(), QStringLiteral("Help bold\nbig itgonered"));

    QCOMPARE(formatAt(document, 0).fontWeight(), int(QFont::Normal));
    // RTF gives font sizes in half points: \fs20 is 10 points, and \fs36 in the second paragraph
    // is 18.
    QCOMPARE(formatAt(document, 0).fontPointSize(), 10.0);
    QCOMPARE(formatAt(document, 5).fontWeight(), int(QFont::Bold));
    QCOMPARE(document->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(document->findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    const int second = document->findBlockByNumber(1).position();
    QCOMPARE(formatAt(document, second).fontPointSize(), 18.0);
    QCOMPARE(formatAt(document, second).fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    // Offsets within "big itgonered": "it" starts at 4, "gone" at 6 and "red" at 10. Each group's
    // format has to end with its closing brace, which is why italic is checked to be off at 6.
    QVERIFY(formatAt(document, second + 4).fontItalic());
    QVERIFY(formatAt(document, second + 4).fontUnderline());
    QVERIFY(!formatAt(document, second + 6).fontItalic());
    QVERIFY(formatAt(document, second + 6).fontStrikeOut());
    // \cf1 is the first colour after the empty entry that opens the colour table, here pure red.
    QCOMPARE(formatAt(document, second + 10).foreground().color(), QColor(255, 0, 0));

    // An edit keeps the formatting of the text around it.
    box.setSelStart(5);
    // Selects "bold" at 5 to 8. Box and document positions still agree here because no line break
    // comes before them.
    box.setSelLength(4);
    box.setSelText(QStringLiteral("BOLD!"));
    QCOMPARE(document->toPlainText(), QStringLiteral("Help BOLD!\nbig itgonered"));
    QCOMPARE(formatAt(document, 0).fontWeight(), int(QFont::Normal));
    // Position 9 is the "!", one character beyond the four replaced, so bold must cover the whole
    // inserted text and not just the old range.
    QCOMPARE(formatAt(document, 9).fontWeight(), int(QFont::Bold));
    // The block position is asked for again because the edit made the first paragraph one
    // character longer.
    QCOMPARE(formatAt(document, document->findBlockByNumber(1).position()).fontPointSize(), 18.0);
}

void TestRichTextBoxControl::shownBoxFollowsEdits()
{
    TestDrives drives;
    const QString path = InstallFolder + QStringLiteral("x.url");
    QVERIFY(drives.writeFile(path, "[InternetShortcut]\r\nURL=http://x/\r\n"));
    RichTextBox box;
    // A file that does not exist leaves the box empty, and showing it still creates a view.
    box.setFileName(QStringLiteral("C:\\missing\\help.rtf"));
    QCOMPARE(box.Text(), QString());
    box.show();
    auto *view = box.findChild<RichTextView *>();
    QVERIFY(view);
    // Loading as plain text into a box already on screen must reach the existing view, with the
    // final CR LF kept as a trailing break.
    QVERIFY(box.LoadFile(path, RichTextBox::PlainText));
    QCOMPARE(view->toPlainText(), QStringLiteral("[InternetShortcut]\nURL=http://x/\n"));
    // A lone CR and a lone LF each end a line, so the view gets three blocks.
    box.setText(QStringLiteral("one\rtwo\nthree"));
    QCOMPARE(view->document()->blockCount(), 3);
}

void TestRichTextBoxControl::moveTakesTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // Move takes twips, 1440 to the inch, so the expected pixels depend on the screen's logical
    // resolution, which may differ across and down.
    const double dpiX = screen->logicalDotsPerInchX();
    const double dpiY = screen->logicalDotsPerInchY();
    RichTextBox box;
    // One inch from the left, half an inch from the top, two inches wide and three high. At 96
    // dots per inch that is 96, 48, 192 and 288 pixels.
    box.Move(1440, 720, 2880, 1440 * 3);
    const QRect expected(int(std::lround(dpiX)), int(std::lround(dpiY / 2)), int(std::lround(2 * dpiX)),
                         int(std::lround(3 * dpiY)));
    QCOMPARE(box.geometry(), expected);
    // A negative size (a window smaller than its margins) moves nothing.
    box.Move(100, 100, -100, 500);
    // One negative size rejects the whole call: the valid left, top and height are not applied
    // either.
    QCOMPARE(box.geometry(), expected);
}

// What the user types becomes the document, line breaks as CR LF; a box that is not
// editable takes nothing.
void TestRichTextBoxControl::typingIntoEditableBox()
{
    RichTextBox box;
    box.setUserEditable(true);
    box.setText(QStringLiteral("ab"));
    box.show();
    auto *view = box.findChild<RichTextView *>();
    QVERIFY(view);
    QVERIFY(!view->isReadOnly());
    // Keys act at the view's own text cursor, so it is first moved behind the "ab" set by the
    // program.
    view->moveCursor(QTextCursor::End);
    QTest::keyClicks(view, QStringLiteral("cd"));
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, QStringLiteral("e"));
    // Qt's rich text editing inserts a line separator for Shift+Return instead of starting a new
    // paragraph. The box must report both kinds of break as CR LF.
    QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(view, QStringLiteral("f"));
    QCOMPARE(box.Text(), QStringLiteral("abcd\r\ne\r\nf"));
    view->moveCursor(QTextCursor::Start);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(box.Text(), QStringLiteral("bcd\r\ne\r\nf"));

    // Set from the program, the text replaces what was typed.
    box.setText(QStringLiteral("x"));
    QCOMPARE(view->toPlainText(), QStringLiteral("x"));
    QCOMPARE(box.Text(), QStringLiteral("x"));

    box.setUserEditable(false);
    // The switch has to reach a view that already exists, not just one built later.
    QVERIFY(view->isReadOnly());
    QTest::keyClicks(view, QStringLiteral("yz"));
    QCOMPARE(box.Text(), QStringLiteral("x"));
    QCOMPARE(view->toPlainText(), QStringLiteral("x"));
}

// An edit in the shown document changes only the text typed over; shown afresh, the
// text around it keeps its formats.
void TestRichTextBoxControl::typingKeepsFormatsAround()
{
    TestDrives drives;
    QVERIFY(drives.writeFile(InstallFolder + QStringLiteral("help.rtf"), HelpRtf));
    RichTextBox box;
    box.setUserEditable(true);
    box.setFileName(InstallFolder + QStringLiteral("help.rtf"));
    box.show();
    auto *view = box.findChild<RichTextView *>();
    QVERIFY(view);
    // "Help bold|" then across the paragraph break: Delete joins the paragraphs.
    QTextCursor cursor = view->textCursor();
    // Places the cursor right behind "Help", so the typed letters give "Helpful". textCursor()
    // returns a copy, hence the setTextCursor call after each move.
    cursor.setPosition(4);
    view->setTextCursor(cursor);
    QTest::keyClicks(view, QStringLiteral("ful"));
    // Position 12 is the end of the first paragraph once "ful" is in, so Delete removes the
    // paragraph break and no letter.
    cursor.setPosition(int(QStringLiteral("Helpful bold").size()));
    view->setTextCursor(cursor);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(box.Text(), QStringLiteral("Helpful boldbig itgonered"));

    // Any change from the program shows the document again from what the box holds.
    box.setSelStart(0);
    // Replaces an empty selection by nothing: the text stays the same but the view is filled
    // again. The formats checked below therefore come from what the box kept, not from the edited
    // QTextDocument.
    box.setSelText(QString());
    QTextDocument *document = view->document();
    QCOMPARE(document->toPlainText(), QStringLiteral("Helpful boldbig itgonered"));
    // Position 5 is the "u" just typed, which took the plain format around it. After the join,
    // "bold" starts at 8, "big" at 12 and "it" at 16.
    QCOMPARE(formatAt(document, 5).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(document, 8).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(document, 12).fontPointSize(), 18.0);
    QVERIFY(formatAt(document, 16).fontItalic());
}

// The tests create widgets, so they need the application object this macro sets up. The moc
// include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRichTextBoxControl)
#include "tst_richtextboxcontrol.moc"
