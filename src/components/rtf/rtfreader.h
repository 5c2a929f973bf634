#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtf {

enum class Alignment { Left, Center, Right, Justify };

struct CharFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::string fontFamily;   // UTF-8; empty when the document names none
    double fontSize = 12.0;   // points
    bool hasColor = false;
    std::uint32_t color = 0;  // 0xRRGGBB when hasColor
};

// Offsets and lengths count UTF-16 code units of Document::text. The runs follow each
// other without gaps and cover the whole text, line breaks included; a paragraph's
// length leaves out the CR LF that ends it.
struct Run {
    std::size_t start = 0;
    std::size_t length = 0;
    CharFormat format;
};

struct Paragraph {
    std::size_t start = 0;
    std::size_t length = 0;
    Alignment alignment = Alignment::Left;
};

struct Document {
    std::u16string text;               // line breaks are CR LF
    std::vector<Run> runs;             // empty when read without formatting
    std::vector<Paragraph> paragraphs; // empty when read without formatting
};

struct ReadResult {
    bool ok = false;     // false: the data is not RTF (error says why)
    std::string error;
    Document document;   // what could be read, also from damaged files
};

enum class ReadMode { PlainText, Formatted };

// Never fails on damaged RTF (truncated, unbalanced braces, garbage): the text is what
// could be read. The data must start, after blanks, with "{\rtf"; anything else is not RTF.
// Safe to call from several threads at once.
ReadResult read(std::string_view data, ReadMode mode = ReadMode::Formatted);

} // namespace rtf
