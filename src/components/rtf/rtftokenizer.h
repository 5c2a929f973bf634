#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rtf {

struct Token {
    enum Type { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Text };
    Type type = End;
    std::string_view text;      // Text: a run of bytes; ControlWord: the name
    std::int32_t param = 0;     // ControlWord, when hasParam
    bool hasParam = false;
    unsigned char value = 0;    // ControlSymbol: the character; HexByte: the byte
};

// Splits RTF into tokens. Text runs never contain braces, backslashes, CR or LF
// (CR and LF in the source mean nothing). A backslash before CR or LF is returned as
// the control symbol '\n'. Never reads past the data, whatever it holds.
class RtfTokenizer
{
public:
    explicit RtfTokenizer(std::string_view data) : data_(data) {}

    Token next();
    // Skips the raw bytes that follow \binN (clamped to the data left).
    void skipBinary(std::int64_t count);
    // Skips the rest of the current group, including its closing brace (when there is one).
    void skipGroup();
    std::size_t position() const { return pos_; }
    // Tokens returned and bytes passed over in skipped groups so far: the work done.
    std::size_t steps() const { return steps_; }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
    std::size_t steps_ = 0;
};

} // namespace rtf
