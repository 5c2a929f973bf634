/*
 * Compares the reader's plain text for a directory of RTF samples with reference texts stored
 * beside them. samples() is the single table: it names each file and how its expected text is
 * obtained, and it feeds both the comparison test and the check that table and directory agree.
 * For a row, the reader's text goes through normalised(), and so does a reference file, which is
 * then adjusted for the row's known difference. The two are compared line by line. Without the
 * sample directory the whole test is skipped.
 */
#include "components/rtf/rtfreader.h"

#include <QDir>
#include <QList>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Every sample file of the real-world test data, read as plain text and compared with
// the text LibreOffice wrote for it, after the normalisation that the test data's
// README describes. Where the reader chooses otherwise, the row says so and why.
namespace {

enum class Difference {
    None,
    ListLabels,        // LibreOffice writes its own list labels; the reader writes none
    LeadingEmptyLine,  // LibreOffice's text starts with an empty line the file does not hold
    OwnText,           // the reader's text is given in the row
    NotRtf,            // the reader refuses the file
};

QString testDataDir()
{
    return QStringLiteral(PELLISTO_TESTDATA_DIR "/rtf");
}

// Brings both sides to the same form: no byte order mark, LF line ends, no newlines at the end.
// Other trailing blanks are kept, so a space at the end of a text still counts.
QString normalised(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF pairs go first. If lone CRs were replaced before them, "a\r\nb" would become "a\n\nb"
    // and gain an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A six-per-em space followed by an ordinary space counts as the ordinary space alone.
    text.replace(QString::fromUtf16(u"\u2006 "), QLatin1String(" "));
    // Drops all newlines at the end, so texts that differ just in the number of final empty lines
    // compare equal.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// LibreOffice's label: four spaces per level, then a bullet, a number or nothing, then a space.
QString withoutListLabels(const QString &text)
{
    static const QRegularExpression label(
        QString::fromUtf16(u"^(?: {4})+(?:[\u2022\u25e6\u25aa]|[0-9]+[.)]|[ivxlcdmIVXLCDM]+[.)]|[A-Za-z][.)]|  ) "),
        QRegularExpression::MultilineOption);
    QString result = text;
    return result.remove(label);
}

// One row of the table. The file name has no extension, since the test adds .rtf for the sample
// and .txt for the reference. ownText is used for OwnText rows alone, and reason is printed when a
// line differs.
struct Sample {
    QString file;
    Difference difference = Difference::None;
    QString ownText;
    QString reason;
};

const QList<Sample> &samples()
{
    // Built once, on the first call, and shared afterwards. The rows are grouped by kind of
    // difference; a new sample file needs a row here or everyFileListed() fails.
    static const QList<Sample> list = [] {
        QList<Sample> l;
        for (const char *file : {"lo_bin-skipping", "pandoc_footnote", "pandoc_unicode", "r2l_Example2.rtfd_TXT",
                                 "r2l_RtfInterpreterTest_19", "r2l_RtfInterpreterTest_fail_2", "rpk_test874Encoding",
                                 "rpk_test950Encoding", "rpk_testGreekEncoding", "rpk_testKoreanEncoding",
                                 "rpk_testNecCharacters", "rpk_testNegativeUnicode", "rpk_testTurkishEncoding",
                                 "rpk_testUpr", "rsrtf_google-docs", "rtfjs_pile-of-poo_source", "rtfjs_simplepngbin",
                                 "rtfpipe_PictureObjectEmbed2", "rtfpipe_RtfParserTest_fail_1",
                                 "rtfpipe_rtf2xml_headers_footers", "rtfpipe_rtf2xml_open_office_hello_world",
                                 "rtfpipe_rtf2xml_symbol", "striprtf_ansicpg1250", "striprtf_line_break_textedit_mac",
                                 "striprtf_minimal_table", "tika_testRTF-ms932", "tika_testRTFHexEscapeInsideWord",
                                 "tika_testRTFRegularImages", "tika_testRTFWordPadCzechCharacters"})
            l.append({QString::fromLatin1(file), Difference::None, QString(), QString()});

        const QString labels = QStringLiteral("list labels: like the rich text control, the plain text holds none");
        for (const char *file : {"pandoc_writer", "r2l_russian-short", "rpk_test10001Encoding",
                                 "rsrtf_file-sample_100kB", "rtfpipe_List", "tika_testRTFVarious"})
            l.append({QString::fromLatin1(file), Difference::ListLabels, QString(), labels});

        l.append({QStringLiteral("r2l_RtfInterpreterTest_11"), Difference::LeadingEmptyLine, QString(),
                  QStringLiteral("LibreOffice ends a paragraph at an escaped line break inside the font table")});
        // An own text is compared as it stands, without passing through normalised(), so it must
        // be written with LF line ends and no newline at its end.
        l.append({QStringLiteral("pandoc_table_nested_malformed_itap"), Difference::OwnText,
                  QStringLiteral("Parent before\nChild at skipped level\nParent after\nOuter cell"),
                  QStringLiteral("LibreOffice drops the whole malformed nested table; the reader keeps its cells' text")});
        // Each unpaired surrogate reads as one question mark, hence two for the mismatched pair.
        // The space at the end belongs to the expected text.
        l.append({QStringLiteral("tika_testRTFInvalidUnicode"), Difference::OwnText,
                  QStringLiteral("Unpaired hi ? here Unpaired lo ? here Mismatched pair ?? here "),
                  QStringLiteral("LibreOffice also drops the character after an unpaired high surrogate")});
        l.append({QStringLiteral("rtfpipe_RtfParserTest_fail_3"), Difference::OwnText,
                  QString::fromUtf16(u"Hello world in {RTF}\u2026"),
                  QStringLiteral("LibreOffice refuses a file whose last brace is missing; the reader keeps what it read")});
        // The own text is empty on purpose: the file must be accepted and yield no text.
        l.append({QStringLiteral("tika_testBinControlWord"), Difference::OwnText, QString(),
                  QStringLiteral("LibreOffice refuses it (unbalanced braces); its only text lies inside the embedded object")});

        const QString notRtf = QStringLiteral("not rich text; LibreOffice, made to read it as RTF, gives an empty text");
        for (const char *file : {"r2l_RtfInterpreterTest_fail_0", "r2l_RtfInterpreterTest_fail_3",
                                 "rtfpipe_RtfParserTest_fail_4"})
            l.append({QString::fromLatin1(file), Difference::NotRtf, QString(), notRtf});
        return l;
    }();
    return list;
}

} // namespace

class TestRtfCorpus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsLikeLibreOffice_data();
    void readsLikeLibreOffice();
    void everyFileListed();
};

void TestRtfCorpus::initTestCase()
{
    // Skipping in initTestCase(), which Qt Test runs before the other slots, skips those too.
    // Otherwise a checkout without the samples would fail on each row.
    if (!QDir(testDataDir()).exists())
        QSKIP("the real-world RTF samples are not present (PELLISTO_TESTDATA_DIR/rtf)");
}

void TestRtfCorpus::readsLikeLibreOffice_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Difference>("difference");
    QTest::addColumn<QString>("ownText");
    QTest::addColumn<QString>("reason");
    for (const Sample &s : samples())
        QTest::newRow(qPrintable(s.file)) << s.file << s.difference << s.ownText << s.reason;
}

void TestRtfCorpus::readsLikeLibreOffice()
{
    QFETCH(QString, file);
    QFETCH(Difference, difference);
    QFETCH(QString, ownText);
    QFETCH(QString, reason);

    QFile source(testDataDir() + QLatin1Char('/') + file + QLatin1String(".rtf"));
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    const QByteArray data = source.readAll();
    // The size is passed explicitly because samples may hold NUL bytes, which would end a C string
    // early. The view does not own the bytes, so data has to outlive the call.
    const rtf::ReadResult result = rtf::read(std::string_view(data.constData(), std::size_t(data.size())),
                                             rtf::ReadMode::PlainText);
    // A refused file has no text to compare, so the row ends here and needs no reference file.
    if (difference == Difference::NotRtf) {
        QVERIFY(!result.ok);
        return;
    }
    QVERIFY2(result.ok, result.error.c_str());
    const QString actual = normalised(QString::fromStdU16String(result.document.text));

    QString expected;
    if (difference == Difference::OwnText) {
        expected = ownText;
    } else {
        QFile reference(testDataDir() + QLatin1String("/expected-lo/") + file + QLatin1String(".txt"));
        QVERIFY2(reference.open(QIODevice::ReadOnly), qPrintable(reference.fileName()));
        expected = normalised(QString::fromUtf8(reference.readAll()));
        // The adjustment follows normalisation because the label pattern and the test for a
        // leading newline both count on LF line ends. For LeadingEmptyLine one newline at most is
        // removed, so a second one would still show as a difference.
        if (difference == Difference::ListLabels)
            expected = withoutListLabels(expected);
        else if (difference == Difference::LeadingEmptyLine && expected.startsWith(QLatin1Char('\n')))
            expected.remove(0, 1);
    }

    // The first line that differs says more than two whole documents.
    const QStringList actualLines = actual.split(QLatin1Char('\n'));
    // Splitting an empty text gives a list with one empty line, so two empty texts compare as one
    // equal line each.
    const QStringList expectedLines = expected.split(QLatin1Char('\n'));
    // Walks just the lines both texts have; lines left over in one of them are caught by the size
    // comparison below.
    for (int i = 0; i < qMin(actualLines.size(), expectedLines.size()); ++i) {
        if (actualLines.at(i) != expectedLines.at(i)) {
            // Printed before the comparison, because a failing QCOMPARE leaves the function at
            // once. The line number counts from 1.
            qInfo("line %d differs%s%s", i + 1, reason.isEmpty() ? "" : "; known difference: ",
                  qPrintable(reason));
            QCOMPARE(actualLines.at(i), expectedLines.at(i));
        }
    }
    // All shared lines are equal at this point, so a difference here means that one text has more
    // lines at its end.
    QCOMPARE(actualLines.size(), expectedLines.size());
}

// Keeps table and directory in step both ways: a sample without a row fails, and so does a row
// whose file is gone or which is listed twice.
void TestRtfCorpus::everyFileListed()
{
    QStringList listed;
    for (const Sample &s : samples())
        listed << s.file + QLatin1String(".rtf");
    // Both lists are sorted by the same comparison, so the order of the table and the order in
    // which QDir lists files do not matter.
    listed.sort();
    QStringList present = QDir(testDataDir()).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    present.sort();
    QCOMPARE(present, listed);
}

QTEST_APPLESS_MAIN(TestRtfCorpus)
#include "tst_rtfcorpus.moc"
