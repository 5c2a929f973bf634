/*
 * Starts the built rtf2text program as a separate process and checks its exit status, standard
 * output and standard error. Each data row holds the bytes of a document, which run() writes to a
 * temporary file and passes to the tool by path. missingFile() covers a path that does not exist
 * and a call without arguments. Both go through runTool(), which folds the outcome into one
 * Result.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The rtf2text tool as a user runs it: the text on standard output, failures on
// standard error with a non-zero exit status.
class TestRtf2Text : public QObject
{
    Q_OBJECT
private slots:
    void run_data();
    void run();
    void missingFile();
};

namespace {

const QString program = QStringLiteral(PELLISTO_BINARY_DIR "/bin/rtf2text");

struct Result {
    // Stays -1 when the tool does not start, crashes or runs past the time limit. A row that
    // expects failure still fails then, because err stays empty.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result runTool(const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Result r;
    // The limit is in milliseconds. An exit code means something only after a normal exit.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = process.exitCode();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

} // namespace

void TestRtf2Text::run_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QByteArray>("output");
    // Each \par becomes a single LF on output.
    QTest::newRow("UTF-8 with LF")
        << QByteArray("{\\rtf1\\ansi one\\par caf\\'e9 \\u8364?\\par}") << true << QByteArray("one\ncaf\xc3\xa9 \xe2\x82\xac\n");
    // -10179 and -9047 are 0xD83D and 0xDCA9 as unsigned 16-bit values, a surrogate pair for
    // U+1F4A9. The output ends with a newline although the document has no \par.
    QTest::newRow("character beyond the basic plane")
        << QByteArray("{\\rtf1 \\u-10179?\\u-9047?}") << true << QByteArray("\xf0\x9f\x92\xa9\n");
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << true << QByteArray();
    QTest::newRow("not rich text") << QByteArray("http://www.example.com/") << false << QByteArray();
    QTest::newRow("empty file") << QByteArray() << false << QByteArray();
}

void TestRtf2Text::run()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, succeeds);
    QFETCH(QByteArray, output);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("doc.rtf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the bytes to disk before the other process opens the file.
    file.close();

    const Result r = runTool({file.fileName()});
    QCOMPARE(r.exitCode == 0, succeeds);
    QCOMPARE(r.out, output);
    QCOMPARE(r.err.isEmpty(), succeeds);
}

void TestRtf2Text::missingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("absent.rtf"));
    const Result r = runTool({path});
    // Greater than zero, not just non-zero, so that the -1 of a run that did not end normally does
    // not pass.
    QVERIFY(r.exitCode > 0);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains(path.toUtf8()));

    const Result noArgument = runTool({});
    QVERIFY(noArgument.exitCode > 0);
    QVERIFY(!noArgument.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestRtf2Text)
#include "tst_rtf2text.moc"
