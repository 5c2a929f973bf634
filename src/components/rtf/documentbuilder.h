#pragma once

#include "components/rtf/rtfreader.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rtf {

// Character formatting as the reader tracks it: font and colour are indices into the
// document's tables, resolved when the document is finished.
struct RawFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;           // -1: the document's default font
    int halfPoints = 24;
    int color = 0;           // index into the colour table; 0 is "automatic"

    bool operator==(const RawFormat &o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline && strike == o.strike
            && font == o.font && halfPoints == o.halfPoints && color == o.color;
    }
    bool operator!=(const RawFormat &o) const { return !(*this == o); }
};

struct FontEntry {
    std::string rawName;     // bytes in the font's code page
    std::string name;        // UTF-8, filled in at the end
    int codePage = -1;       // -1: the document's
};

struct ColorEntry {
    bool defined = false;
    std::uint32_t rgb = 0;
};

// Collects the text, and in formatted mode the runs and paragraphs, as the reader
// produces them.
class DocumentBuilder
{
public:
    explicit DocumentBuilder(bool formatted) : formatted_(formatted) {}

    bool formatted() const { return formatted_; }
    std::u16string &text() { return doc_.text; }

    // Room for this many characters of text without copying it again.
    void reserve(std::size_t characters);
    // Call before appending text written with format f.
    void useFormat(const RawFormat &f);
    void append(char16_t c)
    {
        if (doc_.text.size() == doc_.text.capacity())
            reserve(doc_.text.size() * 2 + 16);
        doc_.text.push_back(c);
        markEnd_ = kNoMark;
    }
    void appendAscii(const char *bytes, std::size_t size);
    void lineBreak();
    bool atParagraphStart() const { return markEnd_ == doc_.text.size(); }
    void paragraphMark(Alignment alignment);

    // Drops the final paragraph mark, closes the last paragraph and resolves formats.
    Document finish(Alignment alignment, const std::map<int, FontEntry> &fonts,
                    const std::vector<ColorEntry> &colors, int defaultFont);

private:
    static constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);

    bool formatted_;
    Document doc_;
    std::vector<std::size_t> runStarts_;  // the runs as read; resolved in finish()
    std::vector<RawFormat> runFormats_;
    std::size_t paragraphStart_ = 0;
    std::size_t markEnd_ = kNoMark;   // text size right after the last paragraph mark
};

} // namespace rtf
