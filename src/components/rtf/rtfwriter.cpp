#include "rtfwriter.h"
#include "windows1252.h"

#include <cstdint>

namespace rtf {

namespace {

// The Windows-1252 byte of a printable character outside ASCII, or -1.
int cp1252Byte(char16_t c)
{
    if (c >= 0xA0 && c <= 0xFF)
        return c;
    if (c < 0x100)
        return -1;
    for (int i = 0; i < 32; ++i) {
        if (Windows1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

void appendHexByte(std::string &out, int byte)
{
    static const char Digits[] = "0123456789abcdef";
    out += "\\'";
    out += Digits[(byte >> 4) & 0xF];
    out += Digits[byte & 0xF];
}

// \uN takes a signed 16-bit number; the '?' after it is the fallback that \uc1 skips.
void appendUnicode(std::string &out, char16_t c)
{
    out += "\\u";
    out += std::to_string(static_cast<int>(static_cast<std::int16_t>(c)));
    out += '?';
}

} // namespace

std::string write(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() + 160);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0"
           "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
           "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // The line break goes before the control word, where the source line break
            // cannot be mistaken for the word's delimiter.
            out += "\r\n\\par ";
            ++i;
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const int byte = cp1252Byte(c); byte >= 0) {
            appendHexByte(out, byte);
        } else {
            // Control characters (lone CR and LF among them), characters outside the
            // code page and each half of a surrogate pair.
            appendUnicode(out, c);
        }
    }
    out += "\r\n\\par\r\n}\r\n";
    return out;
}

} // namespace rtf
