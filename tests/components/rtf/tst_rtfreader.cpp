/*
 * Feeds RTF documents built in memory to the reader and checks the text, the formatting runs, the
 * paragraphs or the refusal. In the table-driven tests a function ending in _data adds the rows,
 * and its partner fetches one row at a time. describeRuns() and describeParagraphs() flatten a
 * document into one string, so a row can state its expectation as a literal. Further tests feed in
 * damaged, deeply nested and very large input, where reading must still end with sound output.
 * growthIsLinear() drives the interpreter itself, through readAndCount(), to get at its work
 * count.
 */
#include "components/rtf/codepagedecoder.h"
#include "components/rtf/rtfinterpreter.h"
#include "components/rtf/rtfreader.h"
#include "rtfbenchdocuments.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QString plainText(const QByteArray &rtf)
{
    const rtf::ReadResult r = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())),
                                        rtf::ReadMode::PlainText);
    // A refusal is returned as text, so a comparison that expected real text fails with the
    // reader's own message in the output.
    if (!r.ok)
        return QStringLiteral("<not RTF: %1>").arg(QString::fromStdString(r.error));
    return QString::fromStdU16String(r.document.text);
}

// "text{B I U S 10pt Arial #ff0000}" for each run; only what differs from the defaults.
QString describeRuns(const rtf::Document &doc)
{
    QStringList parts;
    for (const rtf::Run &run : doc.runs) {
        QStringList f;
        if (run.format.bold)
            f << QStringLiteral("B");
        if (run.format.italic)
            f << QStringLiteral("I");
        if (run.format.underline)
            f << QStringLiteral("U");
        if (run.format.strike)
            f << QStringLiteral("S");
        // 12 points, which is \fs24, counts as the default and is left out, so "\fs24 a" is
        // described as "a{}".
        if (run.format.fontSize != 12.0)
            f << QStringLiteral("%1pt").arg(run.format.fontSize);
        if (!run.format.fontFamily.empty())
            f << QString::fromStdString(run.format.fontFamily);
        // Tests the flag rather than the value, so that black set on purpose would show as
        // #000000. The number is padded to six hex digits: 0x0080ff gives "#0080ff".
        if (run.format.hasColor)
            f << QStringLiteral("#%1").arg(run.format.color, 6, 16, QLatin1Char('0'));
        // Run positions count UTF-16 units, the same units as the text, so a character beyond the
        // basic plane takes up two.
        const QString text = QString::fromStdU16String(doc.text.substr(run.start, run.length));
        parts << QStringLiteral("%1{%2}").arg(text, f.join(QLatin1Char(' ')));
    }
    return parts.join(QString());
}

// What reading a document cost and gave: its size, the reader's work, and the output
// (characters, runs and paragraphs).
struct Reading {
    std::size_t bytes = 0;
    std::size_t work = 0;
    std::size_t output = 0;
};

Reading readAndCount(const std::string &data)
{
    rtf::RtfInterpreter interpreter(data, true);
    // The work count is read from the interpreter after run() has gone through the whole document,
    // so the interpreter is kept in a variable here.
    const rtf::Document doc = interpreter.run();
    return {data.size(), interpreter.work(), doc.text.size() + doc.runs.size() + doc.paragraphs.size()};
}

QString describeParagraphs(const rtf::Document &doc)
{
    // Indexed by the numeric value of the alignment, so the names must stay in the order of that
    // enumeration.
    static const char *const names[] = {"Left", "Center", "Right", "Justify"};
    QStringList parts;
    for (const rtf::Paragraph &p : doc.paragraphs)
        parts << QString::fromStdU16String(doc.text.substr(p.start, p.length)) + QLatin1Char(':')
                     + QLatin1String(names[int(p.alignment)]);
    return parts.join(QLatin1Char('|'));
}

} // namespace

class TestRtfReader : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void notRtf_data();
    void notRtf();
    void runs_data();
    void runs();
    void paragraphs_data();
    void paragraphs();
    void runsCoverTheText();
    void badInput_data();
    void badInput();
    void deepNesting_data();
    void deepNesting();
    void manyTableEntries();
    void manyCodePages();
    void randomGarbage();
    void growthIsLinear_data();
    void growthIsLinear();
};

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Paragraphs and line breaks; the final paragraph mark is not part of the text.
    QTest::newRow("one word") << QByteArray("{\\rtf1 Hello}") << "Hello";
    QTest::newRow("final par dropped") << QByteArray("{\\rtf1 one\\par two\\par}") << "one\r\ntwo";
    QTest::newRow("no final par") << QByteArray("{\\rtf1 one\\par two}") << "one\r\ntwo";
    // The first \par ends the line "two"; the second is the final mark and is dropped, which
    // leaves one line break at the end.
    QTest::newRow("two final pars leave one empty line") << QByteArray("{\\rtf1 two\\par\\par}") << "two\r\n";
    QTest::newRow("only a par") << QByteArray("{\\rtf1\\par}") << "";
    // The NUL byte after the closing brace is appended separately, because a QByteArray made from
    // a literal stops at the first NUL. Like other bytes after the last brace, it must not reach
    // the text.
    QTest::newRow("address saved by WordPad")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
                      "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
                      "http://www.example.com/\\par\r\n}\r\n") + QByteArray(1, '\0')
        << "http://www.example.com/";
    // Four backslashes in the C++ literal are two in the RTF, which stand for one in the text. The
    // final \par comes after the inner group has closed and is still dropped.
    QTest::newRow("address saved by LibreOffice")
        << QByteArray("{\\rtf1\\ansi\\deff4\\adeflang1025{\\fonttbl{\\f4\\froman\\fprq2\\fcharset0 Liberation Serif;}}"
                      "{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}"
                      "\\pard\\plain \\s0\\widctlpar\\ltrpar{\\rtlch \\ltrch\\loch C:\\\\pages\\\\start.htm}\r\n\\par }")
        << "C:\\pages\\start.htm";
    QTest::newRow("line") << QByteArray("{\\rtf1 a\\line b}") << "a\r\nb";
    QTest::newRow("line before the end is kept") << QByteArray("{\\rtf1 a\\line}") << "a\r\n";
    QTest::newRow("backslash before newline is a par") << QByteArray("{\\rtf1 A\\\nB\\\r\nC}") << "A\r\nB\r\nC";
    QTest::newRow("CR and LF in the source mean nothing") << QByteArray("{\\rtf1 a\r\nb\rc\nd}") << "abcd";
    // \page breaks the line after "a", but after "b\par" the line is already ended, so \page adds
    // nothing there. \sect after "c" breaks again.
    QTest::newRow("page and sect end a line once")
        << QByteArray("{\\rtf1 a\\page b\\par\\page c\\sect d}") << "a\r\nb\r\nc\r\nd";
    // Each \cell ends a line and the \row after the last cell adds no further one. The final \par
    // is dropped as usual.
    QTest::newRow("table cells one per line")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\cellx2000 a\\intbl\\cell b\\intbl\\cell\\row\\pard after\\par}")
        << "a\r\nb\r\nafter";
    // The empty first cell still counts as a line, so the text starts with a line break. The break
    // after the last cell is dropped like a final paragraph mark.
    QTest::newRow("empty table cell") << QByteArray("{\\rtf1\\trowd\\cellx1\\cellx2\\cell x\\cell\\row}") << "\r\nx";

    // Control words and symbols.
    QTest::newRow("delimiting space eaten") << QByteArray("{\\rtf1 \\b bold\\b0  plain}") << "bold plain";
    // An unknown word disappears together with its number and the one space that ends it, so "x"
    // and "y" join up.
    QTest::newRow("unknown words ignored") << QByteArray("{\\rtf1 \\foo12 x\\bar-3 y}") << "xy";
    QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 \\{a\\}\\\\}") << "{a}\\";
    QTest::newRow("tab") << QByteArray("{\\rtf1 a\\tab b}") << "a\tb";
    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 \\~\\-\\_\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\emspace\\enspace}")
        << QString::fromUtf16(u"\u00a0\u00ad\u2011\u2014\u2013\u2022\u2018\u2019\u201c\u201d\u2003\u2002");
    QTest::newRow("text after the final brace ignored") << QByteArray("{\\rtf1 a}b{c}") << "a";
    QTest::newRow("blank before the start") << QByteArray(" \r\n\t{\\rtf1 x}") << "x";
    QTest::newRow("rtf0 is rich text") << QByteArray("{\\rtf0}") << "";

    // Code pages.
    QTest::newRow("hex in 1252") << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80}") << QString::fromUtf16(u"caf\u00e9 \u20ac");
    QTest::newRow("hex inside a word") << QByteArray("{\\rtf1 ESP\\'cdRITO}") << QString::fromUtf16(u"ESP\u00cdRITO");
    // Undefined bytes keep their own number as a character, 0x81 becoming U+0081, instead of
    // turning into a replacement character.
    QTest::newRow("bytes 1252 leaves undefined") << QByteArray("{\\rtf1\\ansi \\'81\\'8d\\'9d}") << QString::fromUtf16(u"\u0081\u008d\u009d");
    QTest::newRow("raw 8-bit byte") << QByteArray("{\\rtf1\\ansi caf\xe9}") << QString::fromUtf16(u"caf\u00e9");
    QTest::newRow("ansicpg1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1}") << QString::fromUtf16(u"\u0410\u0431");
    QTest::newRow("ansicpg1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'c8l\\'e1nek}") << QString::fromUtf16(u"\u010cl\u00e1nek");
    // The same byte 0xC0 is read twice. Font 1 has charset 204, Cyrillic, and gives U+0410; font 0
    // names no charset, so the document's 1252 applies and gives U+00C0.
    QTest::newRow("font charset over the document's")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1\\'c0\\f0\\'c0}")
        << QString::fromUtf16(u"\u0410\u00c0");
    QTest::newRow("Greek font") << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset161 Tahoma;}}\\f1\\'e1\\'d9}") << QString::fromUtf16(u"\u03b1\u03a9");
    QTest::newRow("charset 0 is 1252 in a Big5 document")
        << QByteArray("{\\rtf1\\ansi\\ansicpg950{\\fonttbl\\f0\\fnil\\fcharset0 Lucida;}\\f0 \\'a9}") << QString::fromUtf16(u"\u00a9");
    QTest::newRow("font cpg") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\cpg1253 G;}}\\f0\\'e1}") << QString::fromUtf16(u"\u03b1");
    // The font change ends with its group, and the code page must go back with it: the first 0xC0
    // is Cyrillic, the second is read as 1252 again.
    QTest::newRow("font group restores the code page")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset204 C;}}{\\f1\\'c0}\\'c0}") << QString::fromUtf16(u"\u0410\u00c0");
    // Bytes in a symbol font are moved up by 0xF000, letters as well as escapes: "a" is 0x61 and
    // gives U+F061, 0xB7 gives U+F0B7.
    QTest::newRow("Symbol font stays in the private use area")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 a\\'b7}") << QString::fromUtf16(u"\uf061\uf0b7");
    // One character is spread over two hex escapes, so the bytes have to be joined before they are
    // decoded.
    QTest::newRow("Shift-JIS pairs") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'83\\'41}") << QString::fromUtf16(u"\u3042\u30a2");
    // 0x41 is the letter A but also a valid second byte. After the lead byte 0x83 it must complete
    // the pair, not appear as a letter of its own.
    QTest::newRow("Shift-JIS trail byte as a letter") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'83A}") << QString::fromUtf16(u"\u30a2");
    QTest::newRow("Shift-JIS half-width and ASCII") << QByteArray("{\\rtf1\\ansi\\ansicpg932 a\\'b1b}") << QString::fromUtf16(u"a\uff71b");
    QTest::newRow("GBK") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3}") << QString::fromUtf16(u"\u4f60");
    QTest::newRow("Korean") << QByteArray("{\\rtf1\\ansi\\ansicpg949 \\'c7\\'d1}") << QString::fromUtf16(u"\ud55c");
    QTest::newRow("Big5 font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset136 Ming;}}\\f0\\'a4\\'a4}") << QString::fromUtf16(u"\u4e2d");
    QTest::newRow("Mac Roman") << QByteArray("{\\rtf1\\mac \\'8e}") << QString::fromUtf16(u"\u00e9");
    // The group ends before a second byte arrives; the pending byte becomes one replacement
    // character instead of being lost.
    QTest::newRow("lone lead byte") << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82}") << QString::fromUtf16(u"\ufffd");

    // Unicode.
    QTest::newRow("u with fallback") << QByteArray("{\\rtf1 \\u8364?x}") << QString::fromUtf16(u"\u20acx");
    QTest::newRow("uc0") << QByteArray("{\\rtf1\\uc0 \\u8364 x}") << QString::fromUtf16(u"\u20acx");
    // Each hex escape counts as one fallback character, although it takes four bytes in the
    // source.
    QTest::newRow("uc2 skips two hex escapes") << QByteArray("{\\rtf1\\uc2\\u8364\\'80\\'80x}") << QString::fromUtf16(u"\u20acx");
    QTest::newRow("fallback hex skipped") << QByteArray("{\\rtf1 \\u8216\\'93hi}") << QString::fromUtf16(u"\u2018hi");
    // Inside the group two characters are skipped, the escape and "a". After it the count is back
    // at the default of one, so "a" is skipped and "b" stays.
    QTest::newRow("uc is scoped to its group") << QByteArray("{\\rtf1{\\uc2\\u228\\'E8a}\\u228ab}") << QString::fromUtf16(u"\u00e4\u00e4b");
    // Three characters could be skipped, but the brace ends the skipping at once and both "b" and
    // "c" are kept.
    QTest::newRow("skipping stops at a group") << QByteArray("{\\rtf1\\uc3\\u228{b}c}") << QString::fromUtf16(u"\u00e4bc");
    // Numbers above 32767 are written as negative ones: -3913 + 65536 = 61623, which is 0xF0B7.
    QTest::newRow("negative u") << QByteArray("{\\rtf1 \\u-3913?}") << QString::fromUtf16(u"\uf0b7");
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-9047?}") << QString::fromUtf16(u"\U0001F4A9");
    // -10240 is 0xD800, the first high surrogate. The letter "b" follows instead of a low one, so
    // a question mark takes its place and "b" is kept.
    QTest::newRow("unpaired high surrogate") << QByteArray("{\\rtf1\\uc0 a\\u-10240 b}") << "a?b";
    QTest::newRow("unpaired low surrogate") << QByteArray("{\\rtf1\\uc0 a\\u-9216 b}") << "a?b";
    QTest::newRow("high surrogate at the end") << QByteArray("{\\rtf1\\uc0 a\\u55296}") << "a?";
    // 70000 and -40000 do not fit into 16 bits, signed or unsigned. Each gives one replacement
    // character, and its fallback is skipped as usual.
    QTest::newRow("u out of range") << QByteArray("{\\rtf1 \\u70000?\\u-40000?}") << QString::fromUtf16(u"\ufffd\ufffd");
    // The largest int as the count skips "abc" up to the closing brace and must not run over. The
    // "x" lies after the final brace and is ignored anyway.
    QTest::newRow("huge uc") << QByteArray("{\\rtf1\\uc2147483647 \\u65 abc}x") << "A";

    // Binary data.
    QTest::newRow("bin in a picture") << QByteArray("{\\rtf1 a{\\pict\\bin4 }{}}}b}") << "ab";
    // The three bytes after the delimiting space are data and are passed over by count, so "xyz"
    // does not show but "b" does.
    QTest::newRow("bin in the text") << QByteArray("{\\rtf1 a\\bin3 xyzb}") << "ab";
    // The count is larger than both the remaining data and a 32-bit number. The rest of the input
    // is swallowed and what came before it is kept.
    QTest::newRow("bin beyond the data") << QByteArray("{\\rtf1 a\\bin99999999999 xyz}") << "a";
    // A negative count skips nothing, so the bytes after it are ordinary text.
    QTest::newRow("negative bin") << QByteArray("{\\rtf1 a\\bin-5 xyz}") << "axyz";
    QTest::newRow("bin as unicode fallback") << QByteArray("{\\rtf1 \\u65\\bin2 zzb}") << "Ab";

    // Destinations.
    QTest::newRow("starred unknown skipped") << QByteArray("{\\rtf1 a{\\*\\foo text{nested}}b}") << "ab";
    // Without the star an unknown word is just ignored and its group reads as normal text; with
    // the star the whole group is skipped.
    QTest::newRow("unknown destination without star shows") << QByteArray("{\\rtf1 a{\\foo text}b}") << "atextb";
    QTest::newRow("font and colour tables")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red1\\green2\\blue3;}x}") << "x";
    QTest::newRow("style sheet and info")
        << QByteArray("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}x}") << "x";
    QTest::newRow("field result, not instruction")
        << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt here}}.}") << "see here.";
    QTest::newRow("field instruction without star")
        << QByteArray("{\\rtf1 {\\field{\\fldinst PAGE}{\\fldrslt 7}}}") << "7";
    // Each \chftn in the body gives the next number. The one inside the note neither shows nor
    // counts, so the second mark is 2 and not 3.
    QTest::newRow("footnote mark stays, note text goes")
        << QByteArray("{\\rtf1 a\\chftn{\\footnote\\pard{\\up6\\chftn} note\\par}b\\chftn{\\footnote x}}") << "a1b2";
    QTest::newRow("headers and footers")
        << QByteArray("{\\rtf1{\\header h}{\\footerl f}{\\headerf g}body}") << "body";
    QTest::newRow("picture hex") << QByteArray("{\\rtf1 a{\\pict\\pngblip 89504e47{\\*\\blipuid 00}}b}") << "ab";
    QTest::newRow("object")
        << QByteArray("{\\rtf1 a{\\object\\objemb{\\*\\objclass X}{\\*\\objdata 0102}{\\result r}}b}") << "ab";
    QTest::newRow("shape") << QByteArray("{\\rtf1 a{\\shp{\\*\\shpinst{\\shptxt t}}{\\shprslt r}}b}") << "ab";
    QTest::newRow("stored list labels") << QByteArray("{\\rtf1{\\pntext\\'b7\\tab}a\\par{\\listtext 1.\\tab}b}") << "a\r\nb";
    QTest::newRow("upr takes the Unicode version")
        << QByteArray("{\\rtf1 {\\upr{ansi}{\\*\\ud{uni\\u945?}}}x}") << QString::fromUtf16(u"uni\u03b1x");
    QTest::newRow("generator") << QByteArray("{\\rtf1{\\*\\generator Msftedit 5.41;}x}") << "x";
    QTest::newRow("old list numbering text")
        << QByteArray("{\\rtf1{\\pnseclvl1\\pnucrm{\\pntxta .}}{\\pntxtb (}x}") << "x";
    // \nestcell already ends the line. The \nonesttables group repeats the content for readers
    // without nested tables and would double it if it were read.
    QTest::newRow("nested table fallback")
        << QByteArray("{\\rtf1 a\\nestcell{\\nonesttables a\\par}b}") << "a\r\nb";
    QTest::newRow("annotation") << QByteArray("{\\rtf1 a{\\*\\atnid J}{\\annotation note}b}") << "ab";
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(plainText(rtf), expected);
    // Formatting never changes the text.
    const rtf::ReadResult formatted = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())),
                                                rtf::ReadMode::Formatted);
    QCOMPARE(QString::fromStdU16String(formatted.document.text), expected);
}

// Blanks alone may come before the opening brace, and the first control word must be exactly \rtf
// with its number.
void TestRtfReader::notRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray(" \r\n");
    QTest::newRow("empty group") << QByteArray("{}");
    QTest::newRow("other control word") << QByteArray("{\\foobar}");
    QTest::newRow("longer word starting rtf") << QByteArray("{\\rtfx1 a}");
    QTest::newRow("plain text address") << QByteArray("http://www.example.com/");
    QTest::newRow("no brace") << QByteArray("\\rtf1 a}");
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{\\rtf1 a}");
    // The length is given because a literal starting with NUL would otherwise make an empty array
    // and test the same thing as the first row.
    QTest::newRow("NUL first") << QByteArray("\0{\\rtf1 a}", 10);
}

void TestRtfReader::notRtf()
{
    QFETCH(QByteArray, data);
    const rtf::ReadResult r = rtf::read(std::string_view(data.constData(), std::size_t(data.size())));
    QVERIFY(!r.ok);
    QVERIFY(!r.error.empty());
    // A refused document must not leave partial text behind, in case a caller uses the document
    // without looking at ok.
    QVERIFY(r.document.text.empty());
}

void TestRtfReader::runs_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("bold on and off") << QByteArray("{\\rtf1 a\\b b\\b0 c}") << "a{}b{B}c{}";
    QTest::newRow("group restores") << QByteArray("{\\rtf1 a{\\i b}c}") << "a{}b{I}c{}";
    QTest::newRow("plain resets") << QByteArray("{\\rtf1\\b\\i\\fs40 a\\plain b}") << "a{B I 20pt}b{}";
    // \fs counts half points: 24 is the default 12 points and shows nothing, 21 is 10.5 and 48 is
    // 24.
    QTest::newRow("font size in half points") << QByteArray("{\\rtf1\\fs24 a\\fs21 b\\fs48 c}") << "a{}b{10.5pt}c{24pt}";
    QTest::newRow("underline kinds")
        << QByteArray("{\\rtf1\\ul a\\ulnone b\\uldb c\\ul0 d\\ulwave e}") << "a{U}b{}c{U}d{}e{U}";
    QTest::newRow("strike") << QByteArray("{\\rtf1\\strike a\\strike0 b\\striked1 c}") << "a{S}b{}c{S}";
    // The entry before the first semicolon is empty, so \cf0 means no colour, and \cf9 beyond the
    // table means the same. That is why "a" and "z" fall into one run.
    QTest::newRow("colour table")
        << QByteArray("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}\\cf1 r\\cf2 b\\cf0 a\\cf9 z}")
        << "r{#ff0000}b{#0080ff}az{}";
    // \plain goes back to the font named by \deff0, not to no font at all, so "c" is in Arial.
    QTest::newRow("fonts by name")
        << QByteArray("{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}a\\f1 b\\plain c}")
        << "a{Arial}b{Courier New}c{Arial}";
    // Here the entries have no groups of their own; the semicolon alone separates one font from
    // the next.
    QTest::newRow("Cocoa font table")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fnil Menlo;}\\f1 x}") << "x{Menlo}";
    // The name itself is stored in the font's charset: four bytes read as two Korean characters,
    // so the charset has to be known before the name is decoded.
    QTest::newRow("font name in its code page")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset129 \\'b8\\'bc\\'c0\\'ba;}}\\f0 x}")
        << QString::fromUtf16(u"x{\ub9d1\uc740}");
    // A group boundary does not start a new run. Text before, inside and after the group has the
    // same format and comes out as one run.
    QTest::newRow("same format merges") << QByteArray("{\\rtf1\\b a{\\b b}c}") << "abc{B}";
    QTest::newRow("no text, no runs") << QByteArray("{\\rtf1\\b}") << "";
}

void TestRtfReader::runs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    // Read in the default mode, which has to supply the formatting as well as the text.
    const rtf::ReadResult r = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())));
    QVERIFY(r.ok);
    QCOMPARE(describeRuns(r.document), expected);
}

void TestRtfReader::paragraphs_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    // \pard puts the alignment back to left before "l", and \qj applies to the last paragraph
    // although no \par closes it. The line breaks between paragraphs belong to none of them.
    QTest::newRow("alignments")
        << QByteArray("{\\rtf1\\pard\\qc c\\par\\pard\\qr r\\par\\pard l\\par\\qj j}") << "c:Center|r:Right|l:Left|j:Justify";
    QTest::newRow("pard resets") << QByteArray("{\\rtf1\\qc a\\par\\pard b}") << "a:Center|b:Left";
    QTest::newRow("final mark closes the last") << QByteArray("{\\rtf1\\qr a\\par}") << "a:Right";
    // The final mark is dropped from the text, but the empty paragraph it closed is still listed
    // with length zero.
    QTest::newRow("empty last paragraph") << QByteArray("{\\rtf1 a\\par\\par}") << "a:Left|:Left";
    // A document without text still has one paragraph, so there is always a last one.
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << ":Left";
}

void TestRtfReader::paragraphs()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const rtf::ReadResult r = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())));
    QVERIFY(r.ok);
    QCOMPARE(describeParagraphs(r.document), expected);
}

// Checks the rule that code walking the runs relies on: they start at 0, follow one another
// without gap or overlap, are not empty and end with the text. The line breaks are covered too.
void TestRtfReader::runsCoverTheText()
{
    const QByteArray rtf("{\\rtf1{\\colortbl;\\red9\\green9\\blue9;}a\\b b\\par{\\i\\cf1 c\\line d}\\u8364?\\par\\b0 e\\par}");
    const rtf::ReadResult r = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())));
    QVERIFY(r.ok);
    std::size_t pos = 0;
    for (const rtf::Run &run : r.document.runs) {
        QCOMPARE(run.start, pos);
        QVERIFY(run.length > 0);
        pos += run.length;
    }
    QCOMPARE(pos, r.document.text.size());
    // The paragraphs are "ab", "c" with "d" and the euro sign, and "e". \line breaks the line but
    // does not start a paragraph.
    QCOMPARE(r.document.paragraphs.size(), std::size_t(3));
    QCOMPARE(r.document.paragraphs.back().start + r.document.paragraphs.back().length, r.document.text.size());
}

void TestRtfReader::badInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("truncated") << QByteArray("{\\rtf1 Hello {\\b wor") << "Hello wor";
    // Cut short, \par becomes the unknown word \pa and is ignored like any other.
    QTest::newRow("truncated in a control word") << QByteArray("{\\rtf1 a\\pa") << "a";
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 a\\") << "a";
    QTest::newRow("hex escape at the end") << QByteArray("{\\rtf1 a\\'") << "a";
    // One hex digit does not make an escape. The escape is dropped and the digit is read as text,
    // just as "zz" is in the next row.
    QTest::newRow("half a hex escape at the end") << QByteArray("{\\rtf1 a\\'4") << "a4";
    QTest::newRow("invalid hex escape") << QByteArray("{\\rtf1 a\\'zzb}") << "azzb";
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}}b") << "a";
    QTest::newRow("truncated picture") << QByteArray("{\\rtf1 a{\\pict 0102") << "a";
    QTest::newRow("truncated bin") << QByteArray("{\\rtf1 a{\\pict\\bin") << "a";
    // Neither number fits into an int. Whatever value the reader settles on, the text has to come
    // through unchanged.
    QTest::newRow("huge parameter") << QByteArray("{\\rtf1\\fs99999999999999999999 a\\f-99999999999999 b}") << "ab";
    // The charset must be found again under the largest int as font number: "a" comes out as
    // U+F061 just because the font is known to be a symbol font.
    QTest::newRow("huge font number")
        << QByteArray("{\\rtf1{\\fonttbl{\\f2147483647\\fcharset2 S;}}\\f2147483647 a}") << QString::fromUtf16(u"\uf061");
    // The explicit sizes, 11 bytes in and 3 characters out, keep the NUL from cutting either
    // literal short. The NUL is ordinary text here.
    QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a\0b}", 11) << QString::fromUtf16(u"a\0b", 3);
}

void TestRtfReader::badInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const rtf::ReadResult r = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())));
    QVERIFY(r.ok);
    QCOMPARE(QString::fromStdU16String(r.document.text), expected);
}

void TestRtfReader::deepNesting_data()
{
    // Deep enough that a reader calling itself once per group would risk running out of stack.
    const int depth = 100000;
    const QByteArray open(depth, '{');
    const QByteArray close(depth, '}');
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("balanced") << QByteArray("{\\rtf1 a" + open + "\\b x" + close + "b}") << "axb";
    // No closing brace at all: the end of the data has to end all the open groups.
    QTest::newRow("never closed") << QByteArray("{\\rtf1 a" + open + "x") << "ax";
    QTest::newRow("in a skipped group") << QByteArray("{\\rtf1 a{\\*\\x" + open + "x" + close + "}b}") << "ab";
    QTest::newRow("in the font table")
        << QByteArray("{\\rtf1{\\fonttbl" + open + "\\f0 A;" + close + "}b}") << "b";
    // Twelve times the depth above, for the limit on saved groups that the row name speaks of.
    // Bold set at the bottom must still be gone when "b" is read.
    const QByteArray deeper(1200000, '{');
    const QByteArray deeperClose(1200000, '}');
    QTest::newRow("deeper than the saved groups")
        << QByteArray("{\\rtf1 a" + deeper + "\\b x" + deeperClose + "b}") << "axb";
    // Each repeat opens two groups, one for the field and one for its result, so twice the depth
    // is closed, plus one brace for the document.
    QTest::newRow("fields in fields")
        << QByteArray("{\\rtf1 " + QByteArray("{\\field{\\fldrslt ").repeated(depth) + "x" + close.repeated(2) + "}")
        << "x";
}

void TestRtfReader::deepNesting()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const rtf::ReadResult r = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())));
    QVERIFY(r.ok);
    QCOMPARE(QString::fromStdU16String(r.document.text), expected);
    // Formatting set deep inside ends with its group.
    QVERIFY(!r.document.runs.empty());
    QVERIFY(!r.document.runs.back().format.bold);
}

void TestRtfReader::manyCodePages()
{
    // Every number a code page could have, and absurd ones, each switched to once: the
    // unknown ones read as 1252 and nothing is kept for them.
    QByteArray rtf("{\\rtf1");
    // Makes 140,000 switches in one document. A table kept for each number asked for would pile up
    // here.
    for (int i = 1; i <= 70000; ++i)
        rtf += "\\ansicpg" + QByteArray::number(i) + "\\ansicpg" + QByteArray::number(1000000 + i);
    // Shows which table is in force after each switch: 0xE9 under the unknown 1 reads as 1252,
    // 0xE4 under 1251 is U+0434, and the same byte under 99999999 is U+00E4, 1252 again.
    rtf += "\\ansicpg1 caf\\'e9 \\ansicpg1251\\'e4\\ansicpg99999999\\'e4}";
    const rtf::ReadResult r = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())));
    QVERIFY(r.ok);
    QCOMPARE(QString::fromStdU16String(r.document.text), QStringLiteral("caf\u00e9 \u0434\u00e4"));
    // Only code pages that exist have tables (iconv knows a few hundred at most).
    QVERIFY2(rtf::CodePageDecoder::cachedTableCount() < 1000,
             qPrintable(QString::number(rtf::CodePageDecoder::cachedTableCount())));
}

void TestRtfReader::manyTableEntries()
{
    // Beyond any real document's tables: reading still ends, with the text intact.
    QByteArray rtf("{\\rtf1{\\fonttbl");
    // The entries are all named F and are separated by semicolons alone, without groups.
    for (int i = 0; i < 100000; ++i)
        rtf += "\\f" + QByteArray::number(i) + " F;";
    // 200,000 semicolons make as many empty colours, so \cf150000 points inside the table as
    // written. The last run uses font 3, whose name is checked below.
    rtf += "}{\\colortbl" + QByteArray(200000, ';') + "}\\f99999\\cf150000 x\\f3 y}";
    const rtf::ReadResult r = rtf::read(std::string_view(rtf.constData(), std::size_t(rtf.size())));
    QVERIFY(r.ok);
    QCOMPARE(QString::fromStdU16String(r.document.text), QStringLiteral("xy"));
    QCOMPARE(r.document.runs.back().format.fontFamily, std::string("F"));
}

void TestRtfReader::randomGarbage()
{
    // Bytes drawn mostly from RTF's own syntax, so that every branch of the reader
    // sees damaged input; reading must finish and give well-formed runs.
    static const char alphabet[] = "{}\\\\\\'*ubinparcelluc0123456789- \r\nabfe\x80\xff\x82";
    // A fixed seed draws the same documents on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        // The header is intact, so the reader must accept each document whatever follows. Code
        // page 932 has two-byte characters, which lets stray bytes such as 0x82 leave pairs half
        // finished.
        QByteArray data("{\\rtf1\\ansi\\ansicpg932 ");
        const int length = int(random.bounded(2000));
        // About one byte in eight is drawn from all 256 values, the rest from the alphabet.
        // Subtracting 1 from its size leaves out the NUL that ends the literal.
        for (int i = 0; i < length; ++i)
            data += random.bounded(8) == 0 ? char(random.bounded(256))
                                           : alphabet[random.bounded(int(sizeof alphabet) - 1)];
        const rtf::ReadResult r = rtf::read(std::string_view(data.constData(), std::size_t(data.size())));
        QVERIFY(r.ok);
        std::size_t pos = 0;
        for (const rtf::Run &run : r.document.runs) {
            QCOMPARE(run.start, pos);
            pos += run.length;
        }
        // Together with the check in the loop this means that the runs cover the text without a
        // gap, even for damaged input.
        QCOMPARE(pos, r.document.text.size());
    }
}

void TestRtfReader::growthIsLinear_data()
{
    QTest::addColumn<int>("shape");
    const std::vector<rtfbench::Shape> &shapes = rtfbench::growthShapes();
    // A row carries just the index of the shape; the test looks the shape up again and builds its
    // documents itself.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        QTest::newRow(shapes[i].name) << int(i);
}

void TestRtfReader::growthIsLinear()
{
    // Per byte of input, a document 4 and 16 times as large costs no more work and gives
    // no more output than the small one; a quarter of slack covers the parts that do not
    // repeat (header, final group).
    QFETCH(int, shape);
    const rtfbench::Shape &s = rtfbench::growthShapes()[std::size_t(shape)];
    const std::size_t repeats = 1000;
    // Steps counted by the interpreter are compared, not elapsed time, so the outcome does not
    // depend on the machine or its load.
    const Reading base = readAndCount(s.document(repeats));
    // With a base of zero, the limit for the larger documents would be zero as well.
    QVERIFY(base.work > 0);
    for (const std::size_t factor : {4, 16}) {
        const Reading large = readAndCount(s.document(factor * repeats));
        // Measured in bytes rather than taken from the factor, because the parts that do not
        // repeat make the document grow a little less than the repeat count does.
        const double growth = double(large.bytes) / double(base.bytes);
        const QString figures = QStringLiteral("x%1: %2 bytes, work %3 (base %4), output %5 (base %6)")
                                    .arg(factor).arg(large.bytes).arg(large.work).arg(base.work)
                                    .arg(large.output).arg(base.output);
        // Makes sure the shape really grows with its repeat count; otherwise the limits below
        // would be met without showing anything.
        QVERIFY2(growth >= 0.8 * double(factor), qPrintable(figures));
        // With growth 4 and a base of 10,000 steps, up to 50,000 pass. Quadratic work would need
        // about 160,000 and fail, and by a wider margin at factor 16.
        QVERIFY2(double(large.work) <= 1.25 * growth * double(base.work), qPrintable(figures));
        // The added 1 keeps the comparison meaningful for a shape that gives little or no output.
        QVERIFY2(double(large.output + 1) <= 1.25 * growth * double(base.output + 1), qPrintable(figures));
        // An absolute limit besides the relative one: characters, runs and paragraphs together may
        // not outnumber the bytes read.
        QVERIFY2(large.output <= large.bytes, qPrintable(figures));
    }
}

QTEST_APPLESS_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
