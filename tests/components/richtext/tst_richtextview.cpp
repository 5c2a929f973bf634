/*
 * Fills a RichTextView from rtf::Document values, mostly built by hand, and checks the
 * QTextDocument it produces. Runs and paragraphs refer to the document's text by start and length
 * in UTF-16 units, where CR LF takes two, while the shown document has one separator per break.
 * The tests cover formats, line breaks, ranges that overrun the text and a second document
 * replacing the first. The last one feeds the view with whatever rtf::read makes of sample files.
 */
#include "components/richtextview.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Start and length index Document::text directly, so a run that includes a line break counts both
// CR and LF.
rtf::Run run(std::size_t start, std::size_t length, rtf::CharFormat format)
{
    rtf::Run r;
    r.start = start;
    r.length = length;
    r.format = std::move(format);
    return r;
}

rtf::Paragraph paragraph(std::size_t start, std::size_t length, rtf::Alignment alignment)
{
    rtf::Paragraph p;
    p.start = start;
    p.length = length;
    p.alignment = alignment;
    return p;
}

// Takes a position in the shown document, not in Document::text. The cursor is set one further
// because charFormat() reports the character before it.
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The mask leaves out vertical flags, so the result can be compared with a single horizontal
// value.
Qt::Alignment alignmentOf(QTextDocument *document, int block)
{
    return document->findBlockByNumber(block).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

} // namespace

class TestRichTextView : public QObject
{
    Q_OBJECT
private slots:
    void showsRunsAndParagraphs();
    void breaksLinesAtEveryLineBreak_data();
    void breaksLinesAtEveryLineBreak();
    void toleratesRangesBeyondTheText();
    void replacesWhatItShows();
    void showsEveryRealWorldFile();
};

void TestRichTextView::showsRunsAndParagraphs()
{
    rtf::Document document;
    document.text = u"Title\r\nplain bold\r\nright";
    rtf::CharFormat title;
    title.bold = true;
    title.fontSize = 20;
    title.fontFamily = "Courier New";
    title.hasColor = true;
    // The colour is packed with blue in the lowest byte: 0x0000FF must come out as QColor(0, 0,
    // 255).
    title.color = 0x0000FF;
    rtf::CharFormat bold;
    bold.bold = true;
    rtf::CharFormat decorated;
    decorated.italic = true;
    decorated.underline = true;
    decorated.strike = true;
    // The first run covers "Title" and its CR LF, units 0 to 6. Units 7 to 12, "plain ", belong to
    // no run and must still be shown, in the default format. "bold" with its break is 13 to 18 and
    // "right" starts at 19.
    document.runs = {run(0, 7, title), run(13, 6, bold), run(19, 5, decorated)};
    document.paragraphs = {paragraph(0, 7, rtf::Alignment::Center), paragraph(7, 12, rtf::Alignment::Justify),
                           paragraph(19, 5, rtf::Alignment::Right)};

    RichTextView view;
    view.showDocument(document);
    QTextDocument *shown = view.document();
    QCOMPARE(shown->toPlainText(), QStringLiteral("Title\nplain bold\nright"));
    QCOMPARE(alignmentOf(shown, 0), Qt::AlignHCenter);
    QCOMPARE(alignmentOf(shown, 1), Qt::AlignJustify);
    QCOMPARE(alignmentOf(shown, 2), Qt::AlignRight);

    const QTextCharFormat titleFormat = formatAt(shown, 0);
    QCOMPARE(titleFormat.fontWeight(), int(QFont::Bold));
    QCOMPARE(titleFormat.fontPointSize(), 20.0);
    QCOMPARE(titleFormat.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
    QCOMPARE(titleFormat.foreground().color(), QColor(0, 0, 255));
    QVERIFY(!titleFormat.fontItalic());

    // The second block starts at 6 in the shown document but at 7 in the source text, so positions
    // are taken from the blocks.
    const int second = shown->findBlockByNumber(1).position();
    QCOMPARE(formatAt(shown, second).fontWeight(), int(QFont::Normal));
    // Text without a colour of its own must carry no brush at all, so that it follows the view's
    // normal text colour.
    QVERIFY(!formatAt(shown, second).hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(formatAt(shown, second + 6).fontWeight(), int(QFont::Bold));
    // The bold run sets no size, so the default of 12 points shows here.
    QCOMPARE(formatAt(shown, second + 6).fontPointSize(), 12.0);

    const QTextCharFormat third = formatAt(shown, shown->findBlockByNumber(2).position());
    QVERIFY(third.fontItalic());
    QVERIFY(third.fontUnderline());
    QVERIFY(third.fontStrikeOut());
    QCOMPARE(third.fontWeight(), int(QFont::Normal));
}

void TestRichTextView::breaksLinesAtEveryLineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
    // Only CR followed by LF forms one break. In the reverse order each counts by itself, which
    // leaves an empty line between "a" and "b".
    QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
    QTest::newRow("trailing break") << QStringLiteral("a\r\n") << QStringLiteral("a\n");
    QTest::newRow("tab kept") << QStringLiteral("a\tb") << QStringLiteral("a\tb");
    QTest::newRow("empty") << QString() << QString();
}

void TestRichTextView::breaksLinesAtEveryLineBreak()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    rtf::Document document;
    // Neither runs nor paragraphs are given: the text must appear in full without any range
    // covering it.
    document.text = text.toStdU16String();
    RichTextView view;
    view.showDocument(document);
    QCOMPARE(view.document()->toPlainText(), shown);
}

void TestRichTextView::toleratesRangesBeyondTheText()
{
    rtf::Document document;
    document.text = u"abc";
    rtf::CharFormat bold;
    bold.bold = true;
    // The first run has to be cut at the end of the text, and the second starts behind it and must
    // have no effect.
    document.runs = {run(1, 100, bold), run(50, 2, bold)};
    // With this length, start plus length wraps round: 2 plus the largest size_t gives 1. The end
    // has to be limited without relying on that sum.
    document.paragraphs = {paragraph(2, std::size_t(-1), rtf::Alignment::Right), paragraph(9, 1, rtf::Alignment::Center)};
    RichTextView view;
    view.showDocument(document);
    QCOMPARE(view.document()->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(formatAt(view.document(), 0).fontWeight(), int(QFont::Normal));
    QCOMPARE(formatAt(view.document(), 2).fontWeight(), int(QFont::Bold));
}

void TestRichTextView::replacesWhatItShows()
{
    rtf::Document first;
    first.text = u"first\r\ndocument";
    rtf::CharFormat bold;
    bold.bold = true;
    // Bold covers all 15 units, break included, so any format left over would show in the second
    // document.
    first.runs = {run(0, 15, bold)};
    rtf::Document second;
    second.text = u"second";
    RichTextView view;
    view.showDocument(first);
    view.showDocument(second);
    QCOMPARE(view.document()->toPlainText(), QStringLiteral("second"));
    QCOMPARE(view.document()->blockCount(), 1);
    QCOMPARE(formatAt(view.document(), 0).fontWeight(), int(QFont::Normal));
}

// Whatever ranges the reader makes of a real file, the view shows every character once.
void TestRichTextView::showsEveryRealWorldFile()
{
    const QDir folder(QStringLiteral(PELLISTO_TESTDATA_DIR "/rtf"));
    const QStringList names = folder.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // The sample files are optional. An empty or absent folder skips the test instead of failing
    // it.
    if (names.isEmpty())
        QSKIP("no real-world RTF files in " PELLISTO_TESTDATA_DIR "/rtf");
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // The view into data carries an explicit size, so NUL bytes do not cut the input short.
        // The text is compared whatever result.ok says.
        const rtf::ReadResult result = rtf::read(std::string_view(data.constData(), std::size_t(data.size())));
        QString expected;
        const std::u16string &text = result.document.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                // Steps over the LF of a pair so that it yields one separator. The bounds check
                // covers a CR that ends the text.
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                expected += QChar(QChar::ParagraphSeparator);
            } else {
                expected += QChar(text[i]);
            }
        }
        RichTextView view;
        view.showDocument(result.document);
        // toRawText keeps paragraph separators and no-break spaces as they are, where toPlainText
        // would replace them and hide differences. The message names the file that failed.
        QVERIFY2(view.document()->toRawText() == expected, qPrintable(name));
    }
}

// RichTextView is a widget and needs the application object that this macro creates.
QTEST_MAIN(TestRichTextView)
#include "tst_richtextview.moc"
