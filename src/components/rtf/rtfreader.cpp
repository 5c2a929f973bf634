/*
 * Finds where the document begins after leading blanks, checks its opening and hands the rest to
 * an RtfInterpreter, whose run() yields the document.
 */
#include "components/rtf/rtfreader.h"

#include "components/rtf/rtfinterpreter.h"

namespace rtf {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

ReadResult read(std::string_view data, ReadMode mode)
{
    ReadResult result;
    std::size_t start = 0;
    while (start < data.size() && isBlank(data[start]))
        ++start;
    const std::string_view rest = data.substr(start);
    // substr() clamps, so data under five bytes simply compares unequal. The letter test refuses
    // longer control words: "{\rtf1" passes, "{\rtfx" does not.
    if (rest.substr(0, 5) != "{\\rtf" || (rest.size() > 5 && isLetter(rest[5]))) {
        result.error = data.empty() ? "the file is empty" : "not rich text: the data does not start with {\\rtf";
        return result;
    }
    RtfInterpreter interpreter(rest, mode == ReadMode::Formatted);
    result.document = interpreter.run();
    result.ok = true;
    return result;
}

} // namespace rtf
