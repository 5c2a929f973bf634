/*
 * Turns a Windows command line into a program and its arguments and starts it as a detached
 * process. startCommandLine splits the line first and maps only the program path to the host, so
 * arguments are passed on as split. startHostPath skips both steps, and both end in startProgram,
 * which checks the file before starting it.
 */
#include "programstarter.h"

#include "drivemapping.h"

#include <QFileInfo>
#include <QProcess>

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool startProgram(const QString &program, const QStringList &arguments)
{
    const QFileInfo file(program);
    if (program.isEmpty() || !file.isFile() || !file.isExecutable())
        return false;
    // An absolute path, so that a bare name never goes through a PATH search.
    return QProcess::startDetached(file.absoluteFilePath(), arguments);
}

} // namespace

namespace ProgramStarter {

std::optional<CommandLine> split(const QString &commandLine)
{
    const qsizetype size = commandLine.size();
    qsizetype i = 0;
    while (i < size && isBlank(commandLine.at(i)))
        ++i;

    // The program name takes no backslash escapes: up to the closing quote, or the first blank.
    CommandLine result;
    // For "C:\My Tools\a.exe" -x the name is taken without its quotes and i is left just behind
    // the closing one. Without quotes the name would end at the blank, as C:\My.
    if (i < size && commandLine.at(i) == QLatin1Char('"')) {
        const qsizetype close = commandLine.indexOf(QLatin1Char('"'), i + 1);
        if (close < 0)
            return std::nullopt;
        result.program = commandLine.mid(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const qsizetype start = i;
        while (i < size && !isBlank(commandLine.at(i)))
            ++i;
        result.program = commandLine.mid(start, i - start);
    }
    // Reached for a line of blanks only and for an empty pair of quotes.
    if (result.program.isEmpty())
        return std::nullopt;

    QString argument;
    // Tells an empty argument from none: a pair of quotes with nothing between sets it and so
    // yields an empty string, while a run of blanks yields nothing.
    bool inArgument = false;
    bool quoted = false;
    while (i < size) {
        const QChar c = commandLine.at(i);
        if (isBlank(c) && !quoted) {
            if (inArgument)
                result.arguments.append(argument);
            argument.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            qsizetype count = 0;
            while (i < size && commandLine.at(i) == QLatin1Char('\\')) {
                ++count;
                ++i;
            }
            // Three backslashes and a quote give one backslash and a literal quote. With two, one
            // backslash is added and i stays on the quote, so the next round treats it as opening
            // or closing.
            if (i < size && commandLine.at(i) == QLatin1Char('"')) {
                // 2n backslashes: n of them and the quote is a quote; 2n+1: n and a literal quote.
                argument += QString(count / 2, QLatin1Char('\\'));
                if (count % 2 == 1) {
                    argument += QLatin1Char('"');
                    ++i;
                }
            } else {
                // Backslashes not followed by a quote are kept as they are, so C:\dir\file passes
                // unchanged.
                argument += QString(count, QLatin1Char('\\'));
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote is one literal quote and the quoting goes on: "a""b c"
            // is the single argument a"b c.
            if (quoted && i + 1 < size && commandLine.at(i + 1) == QLatin1Char('"')) {
                argument += QLatin1Char('"');
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        argument += c;
        ++i;
    }
    if (quoted)
        return std::nullopt;
    // The last argument has no blank behind it to end it, so it is added here.
    if (inArgument)
        result.arguments.append(argument);
    return result;
}

bool startCommandLine(const QString &commandLine)
{
    const std::optional<CommandLine> parts = split(commandLine);
    if (!parts)
        return false;
    return startProgram(DriveMapping::toHostPath(parts->program), parts->arguments);
}

bool startHostPath(const QString &path)
{
    return startProgram(path, {});
}

} // namespace ProgramStarter
