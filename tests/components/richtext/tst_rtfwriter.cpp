/*
 * Checks rtf::write in two ways: by looking for the expected escapes in its output, and by reading
 * the output back with rtf::read. The round trip must return each text unit for unit, in formatted
 * and in plain text mode, including lone CR or LF, control characters and surrogate pairs. Fixed
 * rows name the known edge cases, and random texts then mix them. The helpers convert between
 * QString and UTF-16 strings without losing a unit.
 */
#include "components/rtf/rtfreader.h"
#include "components/rtf/rtfwriter.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>

namespace {

std::u16string u16(const QString &text) { return text.toStdU16String(); }

// Every code unit as it is (QString::fromStdU16String would drop a leading U+FEFF).
QString qs(const std::u16string &text)
{
    // QChar is a single 16-bit unit like char16_t, so the buffer can be read in place. The
    // explicit size keeps embedded NULs.
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// Gives the units in hexadecimal, since control characters would be unreadable in a log: "a" and
// CR become "61 d".
QString describe(const std::u16string &text)
{
    QStringList units;
    for (const char16_t c : text)
        units << QString::number(c, 16);
    return units.join(QLatin1Char(' '));
}

// Characters the random texts are made of: every class the writer encodes differently.
const std::u16string &alphabet()
{
    // Built once on the first call and kept, so the returned reference stays valid.
    static const std::u16string chars = [] {
        std::u16string s;
        for (char16_t c = 0; c < 0x20; ++c)
            s += c;                                   // control characters, TAB, CR, LF
        s += u" azAZ09?;'\"*-\\{}";                    // ASCII, the RTF escapes
        s += u'\x7f';
        s += u"\x80\x81\x8d\x9f";                     // C1 controls
        s += u"\xa0\xad\xe9\xff";                     // Latin-1 half of Windows-1252
        s += u"\u20ac\u201c\u2122\u0178\u0160";      // Windows-1252 0x80..0x9F
        // No surrogates are listed, as a pick from here could leave one without its partner.
        // randomText adds them in pairs.
        s += u"\u0100\u0411\u05d0\u0627\u4e2d\u3053\uac00\ufeff\ufffd\uffff\ue000\u2028\u2029";
        return s;
    }();
    return chars;
}

// The length counts picks, not units: 0 to 39 picks, of which line breaks and surrogate pairs add
// two units each. An empty text is possible.
std::u16string randomText(QRandomGenerator &random)
{
    const std::u16string &chars = alphabet();
    const int length = int(random.bounded(40));
    std::u16string text;
    for (int i = 0; i < length; ++i) {
        const quint32 pick = random.bounded(100);
        // About one pick in ten is a full line break. Lone CR and LF still occur, since the
        // alphabet holds both.
        if (pick < 10) {
            text += u"\r\n";
        } else if (pick < 16) {
            // A valid surrogate pair outside the basic plane.
            const char32_t code = 0x10000 + random.bounded(0x100000);
            // The offset from 0x10000 is split into its upper and lower ten bits. U+1F4A9 has the
            // offset 0xF4A9, which gives 0xD83D and 0xDCA9.
            text += char16_t(0xD800 + ((code - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += chars[random.bounded(quint32(chars.size()))];
        }
    }
    return text;
}

} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT
private slots:
    void documentIsAsciiRtf();
    void encodesCharacters_data();
    void encodesCharacters();
    void readsBackExactly_data();
    void readsBackExactly();
    void readsBackRandomTextsExactly();
};

void TestRtfWriter::documentIsAsciiRtf()
{
    // The variable may share its name with the namespace: a name before :: is looked up among
    // namespaces and types, not variables.
    const std::string rtf = rtf::write(u"caf\u00e9 {x} \\ \u4e2d\r\nline");
    QVERIFY(QByteArray::fromStdString(rtf).startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl"));
    for (const char c : rtf)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80, "the document is 7-bit ASCII");
    // Unescaped braces balance and the document closes with its outermost group.
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        if (rtf[i] == '}') {
            --depth;
            // Once the depth is back to 0, nothing but line ends may follow, so no second group or
            // stray text comes after the document.
            QVERIFY(depth > 0 || rtf.find_first_not_of("\r\n", i + 1) == std::string::npos);
        }
    }
    QCOMPARE(depth, 0);
}

void TestRtfWriter::encodesCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("fragment");

    QTest::newRow("backslash") << QStringLiteral("a\\b") << QByteArray("a\\\\b");
    QTest::newRow("braces") << QStringLiteral("{}") << QByteArray("\\{\\}");
    QTest::newRow("latin-1 letter") << QStringLiteral("caf\u00e9") << QByteArray("caf\\'e9");
    // The byte is the Windows-1252 one, 0x80, not the low byte of U+20AC.
    QTest::newRow("euro sign in 0x80") << QStringLiteral("\u20ac") << QByteArray("\\'80");
    QTest::newRow("outside the code page") << QStringLiteral("\u4e2d") << QByteArray("\\u20013?");
    // RTF takes the number as signed 16 bit, so units above 0x7FFF are written minus 65536: 0xFFFF
    // becomes -1.
    QTest::newRow("negative above 0x7fff") << QStringLiteral("\uffff") << QByteArray("\\u-1?");
    // Each half is written as its own escape: 0xD83D is 55357, minus 65536 gives -10179, and
    // 0xDCA9 gives -9047.
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"\U0001F4A9") << QByteArray("\\u-10179?\\u-9047?");
    // The line end in the output is layout that an RTF reader ignores. \par makes the break, and
    // the blank after it ends the control word without becoming text.
    QTest::newRow("paragraph") << QStringLiteral("a\r\nb") << QByteArray("a\r\n\\par b");
    // A CR that is not part of a pair must not turn into \par, or it would read back as CR LF.
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QByteArray("a\\u13?b");
    QTest::newRow("lone LF") << QStringLiteral("a\nb") << QByteArray("a\\u10?b");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
    // Windows-1252 assigns no character to 0x81, so it goes out as a Unicode escape instead of a
    // \' byte.
    QTest::newRow("C1 control") << QStringLiteral("\u0081") << QByteArray("\\u129?");
}

void TestRtfWriter::encodesCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, fragment);
    const QByteArray rtf = QByteArray::fromStdString(rtf::write(u16(text)));
    QVERIFY2(rtf.contains(fragment), rtf.constData());
}

void TestRtfWriter::readsBackExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("address") << QStringLiteral("http://www.zarneth.example/seniorcitizen/");
    QTest::newRow("blanks around") << QStringLiteral("  http://x.example/  ");
    QTest::newRow("only blanks") << QStringLiteral("   ");
    // Text that looks like RTF has to come back as typed, so none of its backslashes or braces may
    // act as syntax.
    QTest::newRow("RTF syntax as text") << QStringLiteral("{\\rtf1 \\par} \\'e9 \\u65? {\\*\\x}");
    QTest::newRow("windows path") << QStringLiteral("C:\\Program Files\\Zarneth\\Pellisto\\help.htm");
    QTest::newRow("lines") << QStringLiteral("one\r\ntwo\r\nthree");
    QTest::newRow("trailing line break") << QStringLiteral("one\r\n");
    // Both breaks must survive. The reader may not mistake the text's last one for the mark that
    // merely closes the document.
    QTest::newRow("two trailing line breaks") << QStringLiteral("one\r\n\r\n");
    QTest::newRow("only a line break") << QStringLiteral("\r\n");
    QTest::newRow("leading line break") << QStringLiteral("\r\nx");
    QTest::newRow("lone CR") << QStringLiteral("a\rb");
    QTest::newRow("lone LF") << QStringLiteral("a\nb");
    QTest::newRow("LF CR") << QStringLiteral("a\n\rb");
    QTest::newRow("trailing lone CR") << QStringLiteral("a\r");
    QTest::newRow("trailing lone LF") << QStringLiteral("a\n");
    // The first CR stands alone and the second belongs to the pair, so the writer has to look
    // ahead before choosing an escape.
    QTest::newRow("CR before a line break") << QStringLiteral("a\r\r\nb");
    QTest::newRow("tabs") << QStringLiteral("\ta\t\tb\t");
    QTest::newRow("NUL and controls") << QStringLiteral("a") + QChar(0) + QStringLiteral("\x01\x1b\x1f\x7f");
    QTest::newRow("C1 controls") << QStringLiteral("\u0080\u0081\u008d\u009f");
    QTest::newRow("Windows-1252 specials") << QStringLiteral("\u20ac \u201cq\u201d \u2122 \u0160\u0178");
    QTest::newRow("latin-1") << QStringLiteral("\u00a0\u00ad\u00e9\u00ff\u00c6");
    QTest::newRow("greek and cyrillic") << QStringLiteral("\u03b1\u03b2\u03b3 \u0416\u0438\u0432");
    QTest::newRow("hebrew and arabic") << QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u0633\u0644\u0627\u0645");
    QTest::newRow("CJK") << QStringLiteral("\u4e2d\u6587 \u65e5\u672c\u8a9e \ud55c\uad6d\uc5b4");
    QTest::newRow("surrogate pairs") << QString::fromUcs4(U"\U0001F4A9\U00010348\U0010FFFF");
    QTest::newRow("special unicode") << QStringLiteral("\ufeff\ufffd\uffff\ue000\u2028\u2029");
    // Just one "?" after each escape is the substitute to skip. The ones after it are text.
    QTest::newRow("question marks after unicode") << QStringLiteral("\u4e2d?\u4e2d??");
    QTest::newRow("digits after unicode") << QStringLiteral("\u4e2d123 \u00e9ab");
    QTest::newRow("long line") << QString(5000, QLatin1Char('x'));
}

void TestRtfWriter::readsBackExactly()
{
    QFETCH(QString, text);
    const std::u16string original = u16(text);
    const rtf::ReadResult result = rtf::read(rtf::write(original));
    QVERIFY2(result.ok, result.error.c_str());
    // Compared through qs(), so that a leading U+FEFF, as in the "special unicode" row, is not
    // lost in the conversion.
    QCOMPARE(qs(result.document.text), text);
    const rtf::ReadResult plain = rtf::read(rtf::write(original), rtf::ReadMode::PlainText);
    QCOMPARE(qs(plain.document.text), text);
}

void TestRtfWriter::readsBackRandomTextsExactly()
{
    // The fixed seed gives the same texts on each run, so a reported case number can be found
    // again.
    QRandomGenerator random(20240611);
    int failures = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::u16string text = randomText(random);
        // Even cases use the formatted mode and odd ones plain text, which gives each mode 2000
        // texts.
        const auto mode = i % 2 ? rtf::ReadMode::PlainText : rtf::ReadMode::Formatted;
        const rtf::ReadResult result = rtf::read(rtf::write(text), mode);
        if (!result.ok || result.document.text != text) {
            // Every failure is counted but just the first five are printed. The comparison waits
            // until after the loop, so one bad case does not hide the rest.
            if (++failures <= 5)
                qWarning("case %d: wrote [%s] read [%s]", i, qPrintable(describe(text)),
                         qPrintable(describe(result.document.text)));
        }
    }
    QCOMPARE(failures, 0);
}

// Only strings are handled here, so the tests run without an application object.
QTEST_APPLESS_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
