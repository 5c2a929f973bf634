// Any text as a Windows command line; and any list of arguments (the data split at NUL
// bytes), quoted the way Windows programs expect, must split back into the same list.
#include "platform/programstarter.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <cstdint>

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// The quoting that Windows' own argument splitting undoes.
QString quoted(const QString &argument)
{
    if (!argument.isEmpty() && std::none_of(argument.begin(), argument.end(), [](QChar c) {
            return isBlank(c) || c == QLatin1Char('"');
        }))
        return argument;
    QString out(QLatin1Char('"'));
    qsizetype i = 0;
    for (;;) {
        qsizetype backslashes = 0;
        while (i < argument.size() && argument.at(i) == QLatin1Char('\\')) {
            ++backslashes;
            ++i;
        }
        if (i == argument.size()) {
            out += QString(2 * backslashes, QLatin1Char('\\'));
            break;
        }
        if (argument.at(i) == QLatin1Char('"'))
            out += QString(2 * backslashes + 1, QLatin1Char('\\'));
        else
            out += QString(backslashes, QLatin1Char('\\'));
        out += argument.at(i++);
    }
    return out + QLatin1Char('"');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<ProgramStarter::CommandLine> parts = ProgramStarter::split(text);
    if (parts)
        FUZZ_CHECK(!parts->program.isEmpty());

    QStringList arguments = text.split(QChar(0));
    const QString program = arguments.takeFirst();
    if (program.isEmpty() || program.contains(QLatin1Char('"')))
        return 0;
    QString line = QLatin1Char('"') + program + QLatin1Char('"');
    for (const QString &argument : std::as_const(arguments))
        line += QLatin1Char(' ') + quoted(argument);
    const std::optional<ProgramStarter::CommandLine> back = ProgramStarter::split(line);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(back->program == program);
    FUZZ_CHECK(back->arguments == arguments);
    return 0;
}
