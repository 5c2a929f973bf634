/*
 * Gathers a document's font table, colour table and code page as the interpreter feeds it words
 * and bytes, and hands out the decoders for its text. Tables arrive piecemeal, so the entry being
 * built lives in currentFont_ and fontNameDone_, or in nextColor_, between calls. Font names stay
 * raw until resolveFontNames(), since a code page read later can still change how they decode.
 */
#include "components/rtf/documenttables.h"
#include "components/rtf/utf8.h"

#include <algorithm>

namespace rtf {
// The map owns the decoders and drops none while the tables live, so callers may keep the pointer
// and compare pointers to tell code pages apart.
CodePageDecoder *DocumentTables::decoderFor(int codePage)
{
    // Every code page that cannot be decoded shares the fallback's decoder, so a document
    // keeps at most one decoder per code page that exists.
    codePage = CodePageDecoder::supportedCodePage(codePage);
    auto it = decoders_.find(codePage);
    if (it == decoders_.end())
        it = decoders_.emplace(codePage, std::make_unique<CodePageDecoder>(codePage)).first;
    return it->second.get();
}

CodePageDecoder *DocumentTables::fontDecoder(int font)
{
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && it->second.codePage >= 0)
        return decoderFor(it->second.codePage);
    return decoderFor(documentCodePage_);
}

void DocumentTables::beginFontTable()
{
    currentFont_ = -1;
    fontNameDone_ = false;
}

void DocumentTables::fontWord(Keyword k, const Token &t)
{
    switch (k) {
    case Keyword::F:
        // Far more fonts than any document has would only be damage; they are not kept.
        if (fonts_.size() >= kMaxEntries && fonts_.count(t.param) == 0) {
            // At -1 the refused font's charset and name bytes are dropped too; a number already in
            // the table can still be reopened.
            currentFont_ = -1;
            break;
        }
        currentFont_ = t.param;
        fontNameDone_ = false;
        fonts_[currentFont_];
        break;
    case Keyword::Fcharset:
        if (currentFont_ >= 0) {
            const int cp = CodePageDecoder::codePageOfCharset(t.param);
            if (cp > 0)
                fonts_[currentFont_].codePage = cp;
        }
        break;
    case Keyword::Cpg:
        if (currentFont_ >= 0 && t.hasParam && t.param > 0)
            fonts_[currentFont_].codePage = t.param;
        break;
    default:
        break;
    }
}

void DocumentTables::fontByte(unsigned char value)
{
    if (value == ';')
        fontNameDone_ = true;
    else if (currentFont_ >= 0 && !fontNameDone_)
        fonts_[currentFont_].rawName.push_back(static_cast<char>(value));
}

void DocumentTables::colorWord(Keyword k, const Token &t)
{
    // Out-of-range values are clamped, and each mask replaces one channel: \red300\green128\blue0
    // gives 0xFF8000.
    const std::uint32_t v = static_cast<std::uint32_t>(std::clamp<std::int32_t>(t.param, 0, 255));
    switch (k) {
    case Keyword::Red: nextColor_.rgb = (nextColor_.rgb & 0x00FFFF) | (v << 16); nextColor_.defined = true; break;
    case Keyword::Green: nextColor_.rgb = (nextColor_.rgb & 0xFF00FF) | (v << 8); nextColor_.defined = true; break;
    case Keyword::Blue: nextColor_.rgb = (nextColor_.rgb & 0xFFFF00) | v; nextColor_.defined = true; break;
    default: break;
    }
}

void DocumentTables::colorByte(unsigned char value)
{
    // A bare ';' still adds an entry, with defined false, so an empty first entry takes index 0
    // and \cf1 finds the second.
    if (value == ';' && colors_.size() < kMaxEntries) {
        colors_.push_back(nextColor_);
        nextColor_ = ColorEntry();
    }
}

void DocumentTables::resolveFontNames()
{
    for (auto &entry : fonts_) {
        FontEntry &font = entry.second;
        std::u16string name;
        decoderFor(font.codePage >= 0 ? font.codePage : documentCodePage_)
            ->decode(font.rawName.data(), font.rawName.size(), name);
        while (!name.empty() && name.back() == u' ')
            name.pop_back();
        std::string utf8;
        for (std::size_t i = 0; i < name.size(); ++i) {
            char bytes[4];
            utf8.append(bytes, encodeUtf8(codePointAt(name, i), bytes));
        }
        font.name = std::move(utf8);
    }
}

} // namespace rtf
