/*
 * Checks how a Windows-style command line is split into program and arguments, and how programs
 * are then started from it or from a host path. The started program is a small shell script that
 * writes its arguments to a marker file; the tests wait for that marker and compare its lines, so
 * they see what really arrived. Drives and temporary folder are made anew for each row, which
 * keeps one row's marker from satisfying the next.
 */
#include "platform/programstarter.h"
#include "testdrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using ProgramStarter::CommandLine;

namespace {
// Marks rows where no result is expected. An empty list can't do this, because it is the valid
// result for a program without arguments.
const QStringList NoValue{QStringLiteral("<no value>")};
}

class TestProgramStarter : public QObject
{
    Q_OBJECT

private:
    // A script that waits for the "go" file (when told to), then writes its arguments,
    // one a line, to the marker file; the marker appears complete or not at all.
    bool writeScript(const QString &path, bool waitForGo = false, bool executable = true)
    {
        // The marker path goes into the script in single quotes, so blanks in it don't split it.
        const QString marker = m_temp->filePath(QStringLiteral("marker"));
        QByteArray script = "#!/bin/sh\n";
        if (waitForGo)
            script += "while [ ! -e '" + m_temp->filePath(QStringLiteral("go")).toUtf8() + "' ]; do sleep 0.05; done\n";
        // printf with '%s\n' writes each argument as it is, whereas echo might interpret
        // backslashes or a leading dash.
        script += "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + marker.toUtf8() + ".part'\n";
        // The rename within one folder is a single step, so a test that sees the marker can read
        // all of its lines.
        script += "mv '" + marker.toUtf8() + ".part' '" + marker.toUtf8() + "'\n";
        // Rows may place the script in folders that don't exist yet, such as "my programs".
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
            return false;
        file.close();
        const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner;
        // Without the execute bit the file is still there and readable, which lets
        // notExecutableFails() test just that one difference.
        return file.setPermissions(executable ? readWrite | QFile::ExeOwner : readWrite);
    }
    QString marker() const { return m_temp->filePath(QStringLiteral("marker")); }
    // An unreadable marker gives an empty list, the same as a program without arguments, so wait
    // for the marker before calling this.
    QStringList markerLines() const
    {
        QFile file(marker());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Each line ends in a line break, so the split leaves one empty piece at the end: "a\nb\n"
        // gives "a", "b", "". For an empty file the only piece is removed, which leaves no
        // arguments.
        lines.removeLast();
        return lines;
    }

    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<QTemporaryDir> m_temp;

private slots:
    // Qt Test calls this before every row, not only before every test function.
    void init()
    {
        m_drives = std::make_unique<TestDrives>();
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_drives->isValid() && m_temp->isValid());
    }
    void cleanup()
    {
        m_drives.reset();
        m_temp.reset();
    }

    void split_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments"); // NoValue: the line cannot be split

        QTest::newRow("program only") << "C:\\WINDOWS\\Control.exe" << "C:\\WINDOWS\\Control.exe" << QStringList();
        QTest::newRow("one argument") << "C:\\Winnt\\system32\\Control.exe inetcpl.cpl"
                                      << "C:\\Winnt\\system32\\Control.exe" << QStringList{"inetcpl.cpl"};
        QTest::newRow("two blanks between") << "C:\\WINDOWS\\Control.exe  c:\\windows\\system\\inetcpl.cpl"
                                            << "C:\\WINDOWS\\Control.exe" << QStringList{"c:\\windows\\system\\inetcpl.cpl"};
        QTest::newRow("leading and trailing blanks") << "  a.exe  b \t" << "a.exe" << QStringList{"b"};
        QTest::newRow("tabs separate") << "a.exe\tb\tc" << "a.exe" << QStringList{"b", "c"};
        QTest::newRow("quoted program with blanks") << "\"C:\\Program Files\\x.exe\" y"
                                                    << "C:\\Program Files\\x.exe" << QStringList{"y"};
        // The closing quote ends the program even without a blank after it, so "c" starts the
        // first argument. Inside an argument, quotes don't split: see the row that yields "bc de".
        QTest::newRow("program ends at its quote") << "\"a b\"c d" << "a b" << QStringList{"c", "d"};
        // In the program part a backslash never escapes: both stay and the quote still closes. In
        // an argument the same two would shrink to one.
        QTest::newRow("backslashes in program are plain") << "\"C:\\dir\\\\\" x" << "C:\\dir\\\\" << QStringList{"x"};
        // Without quotes the program ends at the first blank, and the rest of the path becomes an
        // argument.
        QTest::newRow("unquoted program with blanks") << "C:\\Program Files\\x.exe" << "C:\\Program" << QStringList{"Files\\x.exe"};
        QTest::newRow("quoted argument") << "a \"b c\" d" << "a" << QStringList{"b c", "d"};
        QTest::newRow("quotes inside an argument") << "a b\"c d\"e" << "a" << QStringList{"bc de"};
        QTest::newRow("empty quoted argument") << "a \"\" b" << "a" << QStringList{"", "b"};
        QTest::newRow("empty last argument") << "a \"\"" << "a" << QStringList{""};
        // Backslashes count as escapes only directly before a quote; here none follows, so all are
        // kept.
        QTest::newRow("backslashes without quote") << "a c:\\x\\\\y\\" << "a" << QStringList{"c:\\x\\\\y\\"};
        // Before a quote, 2n backslashes give n and the quote keeps its meaning: two become one,
        // and the quote closes the argument.
        QTest::newRow("2n backslashes, quote") << "a \"x\\\\\" y" << "a" << QStringList{"x\\", "y"};
        QTest::newRow("2n+1 backslashes, quote") << "a x\\\"y" << "a" << QStringList{"x\"y"};
        // 2n+1 backslashes give n and a literal quote: three become one backslash followed by a
        // quote character.
        QTest::newRow("3 backslashes, quote") << "a x\\\\\\\"y" << "a" << QStringList{"x\\\"y"};
        QTest::newRow("4 backslashes, quote") << "a \"x\\\\\\\\\" y" << "a" << QStringList{"x\\\\", "y"};
        // Inside quotes a doubled quote gives one literal quote and the quoted part stays open, so
        // "y" still belongs to it.
        QTest::newRow("doubled quote in quotes") << "a \"x\"\"y\"" << "a" << QStringList{"x\"y"};
        QTest::newRow("escaped quote in quotes") << "a \"x \\\"y\\\" z\"" << "a" << QStringList{"x \"y\" z"};
        QTest::newRow("non-ASCII") << "a Tiếng \"Việt Nam\"" << "a" << QStringList{"Tiếng", "Việt Nam"};

        QTest::newRow("empty line") << "" << "" << NoValue;
        QTest::newRow("blanks only") << " \t " << "" << NoValue;
        // An empty program is refused, although an empty quoted argument is kept.
        QTest::newRow("empty quoted program") << "\"\" x" << "" << NoValue;
        QTest::newRow("unbalanced program quote") << "\"C:\\Program Files\\x.exe" << "" << NoValue;
        QTest::newRow("unbalanced argument quote") << "a \"b c" << "" << NoValue;
        QTest::newRow("quote escaped away") << "a \"b\\\"" << "" << NoValue;
        // The last two quotes form a literal one, so nothing closes the quoted part and the line
        // can't be split.
        QTest::newRow("doubled quote left open") << "a \"x\"\"" << "" << NoValue;
    }
    void split()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const std::optional<CommandLine> parts = ProgramStarter::split(commandLine);
        // The program column has no meaning in these rows; only the missing result is checked.
        if (arguments == NoValue) {
            QVERIFY(!parts);
            return;
        }
        QVERIFY(parts);
        QCOMPARE(parts->program, program);
        QCOMPARE(parts->arguments, arguments);
    }

    void startCommandLine_data()
    {
        QTest::addColumn<QString>("scriptAt");    // where the script lies, as a Windows path
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("arguments"); // NoValue: nothing starts
        QTest::newRow("plain") << "C:\\Tools\\run.exe" << "C:\\Tools\\run.exe a b" << QStringList{"a", "b"};
        // The script lies at "Run.exe" under "Tools", so finding it takes a lookup that ignores
        // case and accepts forward slashes.
        QTest::newRow("other case, other separator") << "C:\\Tools\\Run.exe" << "c:/TOOLS/run.EXE" << QStringList();
        QTest::newRow("blanks in quoted path") << "C:\\Program Files\\My Tool\\run it.exe"
                                               << "\"C:\\program files\\my tool\\run it.exe\" \"x y\" z\\\"q"
                                               << QStringList{"x y", "z\"q"};
        QTest::newRow("other drive") << "D:\\Winnt\\system32\\Control.exe" << "D:\\Winnt\\system32\\Control.exe  inetcpl.cpl"
                                     << QStringList{"inetcpl.cpl"};
        // No shell ever sees the line: its syntax reaches the program as plain text.
        QTest::newRow("shell syntax stays text")
            << "C:\\Tools\\run.exe" << "C:\\Tools\\run.exe $(touch x) `touch y` ;touch |cat &&id >out $HOME"
            << QStringList{"$(touch", "x)", "`touch", "y`", ";touch", "|cat", "&&id", ">out", "$HOME"};
        QTest::newRow("quoted shell syntax") << "C:\\Tools\\run.exe" << "C:\\Tools\\run.exe \"a; rm -rf b\" '$(id)'"
                                             << QStringList{"a; rm -rf b", "'$(id)'"};
        QTest::newRow("missing program") << "C:\\Tools\\run.exe" << "C:\\Tools\\other.exe a" << NoValue;
        QTest::newRow("missing drive") << "C:\\WINDOWS\\Control.exe" << "E:\\WINDOWS\\Control.exe x" << NoValue;
        QTest::newRow("folder as program") << "C:\\Tools\\run.exe" << "C:\\Tools" << NoValue;
        // The script does exist, but the split looks for "C:\Program" and passes the rest as an
        // argument, so nothing starts.
        QTest::newRow("unquoted blanks") << "C:\\Program Files\\run.exe" << "C:\\Program Files\\run.exe" << NoValue;
        QTest::newRow("unbalanced quote") << "C:\\Tools\\run.exe" << "C:\\Tools\\run.exe \"a" << NoValue;
        QTest::newRow("device name") << "C:\\Tools\\run.exe" << "C:\\Tools\\NUL" << NoValue;
        QTest::newRow("empty") << "C:\\Tools\\run.exe" << "" << NoValue;
    }
    void startCommandLine()
    {
        QFETCH(QString, scriptAt);
        QFETCH(QString, commandLine);
        QFETCH(QStringList, arguments);
        // The script is written in every row, also where nothing may start, so a failure there is
        // due to the command line and not to an empty drive.
        QVERIFY(writeScript(m_drives->hostPath(scriptAt)));
        if (arguments == NoValue) {
            QVERIFY(!ProgramStarter::startCommandLine(commandLine));
            return;
        }
        QVERIFY(ProgramStarter::startCommandLine(commandLine));
        // The program runs on its own after the start returns, so the marker has to be waited for.
        QTRY_VERIFY(QFileInfo::exists(marker()));
        QCOMPARE(markerLines(), arguments);
    }

    void notExecutableFails()
    {
        QVERIFY(writeScript(m_drives->hostPath(QStringLiteral("C:\\Tools\\run.exe")), false, false));
        QVERIFY(!ProgramStarter::startCommandLine(QStringLiteral("C:\\Tools\\run.exe")));
        QVERIFY(!ProgramStarter::startHostPath(m_drives->hostPath(QStringLiteral("C:\\Tools\\run.exe"))));
    }

    void startDoesNotWait()
    {
        // The program waits for a file that only this test makes after the start returned.
        QVERIFY(writeScript(m_drives->hostPath(QStringLiteral("C:\\Tools\\run.exe")), true));
        QVERIFY(ProgramStarter::startCommandLine(QStringLiteral("C:\\Tools\\run.exe waited")));
        // The script can't get past its loop before the "go" file exists. A start that waited for
        // the program to end would never reach this line.
        QVERIFY(!QFileInfo::exists(marker()));
        QFile go(m_temp->filePath(QStringLiteral("go")));
        QVERIFY(go.open(QIODevice::WriteOnly));
        go.close();
        QTRY_VERIFY(QFileInfo::exists(marker()));
        QCOMPARE(markerLines(), QStringList{"waited"});
    }

    void startHostPath_data()
    {
        QTest::addColumn<QString>("script"); // relative to the temporary folder; "" for none
        QTest::addColumn<QString>("path");   // "@" stands for the temporary folder
        QTest::addColumn<bool>("started");
        QTest::newRow("blanks and all") << "my programs/run it \"now\".sh" << "@/my programs/run it \"now\".sh" << true;
        // The whole string is one file name, and no file is called "run.sh a".
        QTest::newRow("arguments are part of the name") << "run.sh" << "@/run.sh a" << false;
        QTest::newRow("missing") << "run.sh" << "@/other.sh" << false;
        QTest::newRow("folder") << "sub/run.sh" << "@/sub" << false;
        QTest::newRow("empty") << "run.sh" << "" << false;
        // The script is put where this Windows path leads on the test drives, so a start that did
        // map the path would succeed and be noticed.
        QTest::newRow("Windows path is not mapped") << "" << "C:\\Tools\\run.exe" << false;
    }
    void startHostPath()
    {
        QFETCH(QString, script);
        QFETCH(QString, path);
        QFETCH(bool, started);
        if (!script.isEmpty())
            QVERIFY(writeScript(m_temp->filePath(script)));
        else
            QVERIFY(writeScript(m_drives->hostPath(QStringLiteral("C:\\Tools\\run.exe"))));
        // Rows without "@" pass through unchanged, among them the empty path and the Windows path.
        path.replace(QLatin1Char('@'), m_temp->path());
        QCOMPARE(ProgramStarter::startHostPath(path), started);
        if (started) {
            QTRY_VERIFY(QFileInfo::exists(marker()));
            // A host path carries no arguments, so the marker must be empty even when the name
            // holds blanks and quotes.
            QCOMPARE(markerLines(), QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramStarter)
#include "tst_programstarter.moc"
