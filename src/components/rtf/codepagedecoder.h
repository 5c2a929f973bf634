#pragma once

#include <array>
#include <string>

namespace rtf {

// Turns bytes of one Windows code page into UTF-16. Single-byte code pages go through
// a 256-entry table built once per process; multi-byte ones (932, 936, 949, 950, ...)
// through an iconv handle held for the decoder's life. Code page 42 is the Symbol
// font's: byte b becomes U+F000 + b, as Windows and LibreOffice keep it. A code page that
// cannot be decoded (unknown, or not a Windows code page number at all) reads as 1252.
class CodePageDecoder
{
public:
    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;

    int codePage() const { return codePage_; }
    bool isMultiByte() const { return iconv_ != nullptr; }
    // Bytes below 0x80 stand for themselves (true for every code page but Symbol).
    bool asciiIsIdentity() const { return asciiIsIdentity_; }
    // Single-byte code pages only.
    char16_t map(unsigned char byte) const { return (*table_)[byte]; }
    // Appends the text of a whole byte sequence; bytes that do not decode become U+FFFD.
    void decode(const char *bytes, std::size_t size, std::u16string &out);

    static constexpr int kFallbackCodePage = 1252;
    // codePage when it can be decoded, else the fallback: the code page a decoder for it uses.
    static int supportedCodePage(int codePage);

    // How many single-byte tables the process keeps (they are shared and never freed).
    static std::size_t cachedTableCount();

    // The code page of a font's \fcharset, or -1 when the value names none.
    static int codePageOfCharset(int charset);

private:
    int codePage_;
    bool asciiIsIdentity_ = true;
    const std::array<char16_t, 256> *table_ = nullptr;
    void *iconv_ = nullptr;
};

} // namespace rtf
