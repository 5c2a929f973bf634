#pragma once

#include "components/rtf/codepagedecoder.h"
#include "components/rtf/documentbuilder.h"
#include "components/rtf/rtfkeyword.h"
#include "components/rtf/rtftokenizer.h"

#include <map>
#include <memory>
#include <vector>

namespace rtf {

// A document's font and colour tables, its code page, and the decoders for the code
// pages its text uses (one each, created on first use).
class DocumentTables
{
public:
    void setDocumentCodePage(int codePage) { documentCodePage_ = codePage; }
    void setDefaultFont(int font) { defaultFont_ = font; }
    int defaultFont() const { return defaultFont_; }

    CodePageDecoder *documentDecoder() { return decoderFor(documentCodePage_); }
    // The decoder of a font's code page; the document's when the font names none.
    CodePageDecoder *fontDecoder(int font);

    // Font table: \fN starts an entry, its text up to ';' is the name.
    void beginFontTable();
    void fontWord(Keyword keyword, const Token &token);
    void fontByte(unsigned char value);
    void endFontName() { fontNameDone_ = true; }

    // Colour table: \red \green \blue, each entry ended by ';'.
    void beginColorTable() { nextColor_ = ColorEntry(); }
    void colorWord(Keyword keyword, const Token &token);
    void colorByte(unsigned char value);

    // Decodes the font names into UTF-8 (only formatted reading needs them).
    void resolveFontNames();
    const std::map<int, FontEntry> &fonts() const { return fonts_; }
    const std::vector<ColorEntry> &colors() const { return colors_; }

private:
    static constexpr std::size_t kMaxEntries = 65536;

    CodePageDecoder *decoderFor(int codePage);

    std::map<int, std::unique_ptr<CodePageDecoder>> decoders_;
    std::map<int, FontEntry> fonts_;
    std::vector<ColorEntry> colors_;
    ColorEntry nextColor_;
    int currentFont_ = -1;
    bool fontNameDone_ = false;
    int defaultFont_ = -1;
    int documentCodePage_ = 1252;
};

} // namespace rtf
