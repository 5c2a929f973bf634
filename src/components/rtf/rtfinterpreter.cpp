/*
 * Turns the tokens of one RTF document into text, formats and paragraph marks in the builder.
 * Braces push and pop a State, control words change the top one, and its destination decides
 * whether bytes go to the text, to a table or nowhere. Output passes through emitCodeUnit() or
 * emitAscii(), which settle a waiting high surrogate and a changed format before appending. Bytes
 * of multi-byte code pages collect in pending_ and must be flushed before a token changes the
 * state they were read under.
 */
#include "components/rtf/rtfinterpreter.h"

#include <algorithm>

namespace rtf {
namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A toggle word without a number switches on: \b and \b1 start bold, \b0 ends it.
bool on(const Token &t) { return !t.hasParam || t.param != 0; }

} // namespace

RtfInterpreter::RtfInterpreter(std::string_view data, bool formatted)
    : tokenizer_(data), builder_(formatted)
{
    // The text never has more characters than the data has bytes; room for all of it at
    // once saves copying a large text as it grows.
    builder_.reserve(std::min<std::size_t>(data.size(), std::size_t(1024) << 20));
}

Document RtfInterpreter::run()
{
    for (;;) {
        const Token t = tokenizer_.next();
        if (t.type == Token::End)
            break;
        // \* counts only for a control word directly after it. The reset comes before the
        // dispatch, so the \* symbol itself can still set the flag below.
        if (t.type != Token::ControlWord)
            starSeen_ = false;
        if (t.type == Token::Text) {
            text(t.text);
            continue;
        }
        if (t.type == Token::HexByte) {
            if (charsToSkip_ > 0)
                --charsToSkip_;
            else
                byte(t.value);
            continue;
        }
        // Text and hex bytes skip this flush, because one double-byte character may be split
        // between them. Other tokens can change the font, destination or group, so the bytes read
        // so far are decoded first.
        flushPending();
        if (t.type == Token::GroupStart) {
            groupStart();
        } else if (t.type == Token::GroupEnd) {
            if (!groupEnd())
                break;
        } else if (t.type == Token::ControlWord) {
            controlWord(t);
        } else if (charsToSkip_ > 0) {
            --charsToSkip_;
        } else {
            controlSymbol(t.value);
        }
    }
    // The flush comes before the surrogate check, as decoded text can itself end in a high
    // surrogate; one left without its partner becomes '?'.
    flushPending();
    if (highSurrogate_ != 0) {
        highSurrogate_ = 0;
        builder_.append(u'?');
    }
    if (builder_.formatted())
        tables_.resolveFontNames();
    // The stack is empty once the outermost group has closed, and finalAlignment_ then holds its
    // alignment. Data that ends early leaves groups open, and the innermost one decides.
    const Alignment alignment = states_.empty() ? finalAlignment_ : states_.back().alignment;
    return builder_.finish(alignment, tables_.fonts(), tables_.colors(), tables_.defaultFont());
}

void RtfInterpreter::groupStart()
{
    charsToSkip_ = 0;
    if (states_.size() >= kMaxSavedGroups) {
        // Nesting no document needs: the group shares its parent's state, which keeps
        // the memory for garbage of nothing but braces bounded.
        ++unsavedGroups_;
        return;
    }
    if (states_.empty()) {
        State root;
        root.decoder = tables_.documentDecoder();
        states_.push_back(root);
    } else {
        // The copy makes a group inherit its parent's format, decoder and destination; popping it
        // brings the parent's values back.
        states_.push_back(states_.back());
    }
}

bool RtfInterpreter::groupEnd()
{
    charsToSkip_ = 0;
    // Unsaved groups are the innermost ones, so their closing braces are used up before a saved
    // state is popped.
    if (unsavedGroups_ > 0) {
        --unsavedGroups_;
        return true;
    }
    if (states_.empty())
        return false;
    // Closing a group ends the font name even without a ';', so stray bytes before the next \f are
    // not added to it.
    if (states_.back().destination == Destination::FontTable)
        tables_.endFontName();
    if (states_.size() == 1)
        finalAlignment_ = states_.back().alignment;
    states_.pop_back();
    formatDirty_ = true;
    return !states_.empty();
}

void RtfInterpreter::setDocumentCodePage(int codePage)
{
    tables_.setDocumentCodePage(codePage);
    if (!states_.empty())
        states_.back().decoder = tables_.documentDecoder();
}

// The group's closing brace does not come back to run() as a token, so its state is popped here.
// That invalidates any reference to the top State, and callers must not touch theirs afterwards.
void RtfInterpreter::skipDestination()
{
    tokenizer_.skipGroup();
    groupEnd();
}

void RtfInterpreter::text(std::string_view bytes)
{
    // The fallback is counted in bytes here: with one character to skip, "?abc" leaves "abc".
    if (charsToSkip_ > 0) {
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(charsToSkip_), bytes.size());
        charsToSkip_ -= static_cast<int>(n);
        bytes.remove_prefix(n);
        if (bytes.empty())
            return;
    }
    if (states_.empty())
        return;
    const State &s = states_.back();
    if (s.destination == Destination::Text) {
        CodePageDecoder *d = s.decoder;
        if (d->isMultiByte()) {
            if (pendingDecoder_ != d)
                flushPending();
            pendingDecoder_ = d;
            pending_.append(bytes.data(), bytes.size());
            return;
        }
        flushPending();
        // Where bytes below 0x80 may map to other characters, the bulk ASCII copy further down
        // would be wrong, so each byte is mapped.
        if (!d->asciiIsIdentity()) {
            for (char c : bytes)
                emit(d->map(static_cast<unsigned char>(c)));
            return;
        }
        const char *p = bytes.data();
        const char *end = p + bytes.size();
        // Alternates between ASCII runs, copied in bulk, and single mapped bytes: "ab", 0xE9, "c"
        // becomes one run, one mapped character and another run.
        while (p < end) {
            const char *ascii = p;
            while (p < end && static_cast<unsigned char>(*p) < 0x80)
                ++p;
            if (p > ascii)
                emitAscii(ascii, static_cast<std::size_t>(p - ascii));
            while (p < end && static_cast<unsigned char>(*p) >= 0x80)
                emit(d->map(static_cast<unsigned char>(*p++)));
        }
        return;
    }
    for (char c : bytes)
        byte(static_cast<unsigned char>(c));
}

void RtfInterpreter::byte(unsigned char value)
{
    if (states_.empty())
        return;
    const State &s = states_.back();
    switch (s.destination) {
    case Destination::Text:
        if (s.decoder->isMultiByte()) {
            if (pendingDecoder_ != s.decoder)
                flushPending();
            pendingDecoder_ = s.decoder;
            pending_.push_back(static_cast<char>(value));
        } else {
            flushPending();
            emit(s.decoder->map(value));
        }
        break;
    case Destination::FontTable:
        tables_.fontByte(value);
        break;
    case Destination::ColorTable:
        tables_.colorByte(value);
        break;
    case Destination::Discard:
        break;
    }
}

void RtfInterpreter::controlSymbol(unsigned char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        byte(symbol);
        break;
    case '~':
        emit(0x00A0);
        break;
    case '-':
        emit(0x00AD);
        break;
    case '_':
        emit(0x2011);
        break;
    case '\n':
        paragraphMark();
        break;
    case '*':
        starSeen_ = true;
        break;
    default:
        break;
    }
}

void RtfInterpreter::controlWord(const Token &t)
{
    const Keyword k = lookupKeyword(t.text);
    const bool star = starSeen_;
    starSeen_ = false;
    // This comes before the checks for fallback and an open group, because the raw bytes have to
    // be stepped over in every case or they would be read as tokens. The word and its data count
    // as one fallback character.
    if (k == Keyword::Bin) {
        // The raw bytes are data (a picture, an object), never text.
        tokenizer_.skipBinary(t.hasParam ? t.param : 0);
        if (charsToSkip_ > 0)
            --charsToSkip_;
        return;
    }
    if (charsToSkip_ > 0) {
        --charsToSkip_;
        return;
    }
    if (states_.empty())
        return;
    State &s = states_.back();
    // An unknown word is ignored and its group's text kept, unless \* marks the group as one to
    // skip when not understood.
    if (k == Keyword::Unknown) {
        if (star)
            skipDestination();
        return;
    }
    // Tables take their words before the main switch, since \f declares an entry here but selects
    // a font in running text.
    if (s.destination == Destination::FontTable) {
        fontTableWord(k, t);
        return;
    }
    if (s.destination == Destination::ColorTable) {
        tables_.colorWord(k, t);
        return;
    }
    switch (k) {
    case Keyword::Ansi: setDocumentCodePage(1252); break;
    case Keyword::Mac: setDocumentCodePage(10000); break;
    case Keyword::Pc: setDocumentCodePage(437); break;
    case Keyword::Pca: setDocumentCodePage(850); break;
    case Keyword::Ansicpg:
        if (t.hasParam && t.param > 0)
            setDocumentCodePage(t.param);
        break;
    case Keyword::Deff: tables_.setDefaultFont(t.param); break;
    case Keyword::Fonttbl: s.destination = Destination::FontTable; tables_.beginFontTable(); break;
    case Keyword::Colortbl: s.destination = Destination::ColorTable; tables_.beginColorTable(); break;
    case Keyword::SkipDestination:
    case Keyword::Fldinst:
        skipDestination();
        break;
    case Keyword::Footnote:
        // Only the reference mark stays in the running text.
        s.destination = Destination::Discard;
        break;
    case Keyword::Upr:
        s.outsideUpr = s.destination;
        s.destination = Destination::Discard;
        break;
    case Keyword::Ud: s.destination = s.outsideUpr; break;
    case Keyword::Par: paragraphMark(); break;
    case Keyword::Cell:
    case Keyword::NestCell:
        paragraphMark();
        break;
    case Keyword::Page:
    case Keyword::Sect:
        // A break right after a paragraph mark, or before any text, adds no mark: \par\page ends
        // one paragraph, not two.
        if (builder_.text().size() != 0 && !builder_.atParagraphStart())
            paragraphMark();
        break;
    case Keyword::Line:
        // lineBreak() goes straight to the builder, so the checks that emit() would make are done
        // here.
        if (s.destination == Destination::Text) {
            prepareOutput();
            builder_.lineBreak();
        }
        break;
    case Keyword::Tab: emit(u'\t'); break;
    case Keyword::Emdash: emit(0x2014); break;
    case Keyword::Endash: emit(0x2013); break;
    case Keyword::Emspace: emit(0x2003); break;
    case Keyword::Enspace: emit(0x2002); break;
    case Keyword::Qmspace: emit(0x2005); break;
    case Keyword::Bullet: emit(0x2022); break;
    case Keyword::Lquote: emit(0x2018); break;
    case Keyword::Rquote: emit(0x2019); break;
    case Keyword::Ldblquote: emit(0x201C); break;
    case Keyword::Rdblquote: emit(0x201D); break;
    case Keyword::Zwj: emit(0x200D); break;
    case Keyword::Zwnj: emit(0x200C); break;
    case Keyword::Zwbo: emit(0x200B); break;
    case Keyword::Ltrmark: emit(0x200E); break;
    case Keyword::Rtlmark: emit(0x200F); break;
    case Keyword::Chftn: footnoteMark(); break;
    case Keyword::U: {
        std::int64_t v = t.param;
        if (v < 0 && v >= -32768)
            v += 65536;
        emit(v < 0 || v > 0xFFFF ? char16_t(0xFFFD) : static_cast<char16_t>(v));
        charsToSkip_ = s.unicodeSkip;
        break;
    }
    case Keyword::Uc: s.unicodeSkip = std::clamp<std::int32_t>(t.param, 0, 0xFFFF); break;
    // A font of -1 means the default font, so the decoder has to move to that font's code page as
    // well.
    case Keyword::Plain:
        s.format = RawFormat();
        s.decoder = tables_.fontDecoder(tables_.defaultFont());
        formatDirty_ = true;
        break;
    case Keyword::B: s.format.bold = on(t); formatDirty_ = true; break;
    case Keyword::I: s.format.italic = on(t); formatDirty_ = true; break;
    case Keyword::Ul:
    case Keyword::UlStyle: s.format.underline = on(t); formatDirty_ = true; break;
    case Keyword::UlNone: s.format.underline = false; formatDirty_ = true; break;
    case Keyword::Strike: s.format.strike = on(t); formatDirty_ = true; break;
    case Keyword::Striked: s.format.strike = on(t); formatDirty_ = true; break;
    case Keyword::F:
        s.format.font = t.param;
        s.decoder = tables_.fontDecoder(t.param);
        formatDirty_ = true;
        break;
    case Keyword::Fs:
        // Sizes are in half points, so \fs24 is 12 points. Zero, negative or missing values keep
        // the old size, and 3276 is the upper limit.
        if (t.hasParam && t.param > 0)
            s.format.halfPoints = std::min<std::int32_t>(t.param, 3276);
        formatDirty_ = true;
        break;
    case Keyword::Cf: s.format.color = std::max<std::int32_t>(t.param, 0); formatDirty_ = true; break;
    case Keyword::Pard: s.alignment = Alignment::Left; break;
    case Keyword::Ql: s.alignment = Alignment::Left; break;
    case Keyword::Qc: s.alignment = Alignment::Center; break;
    case Keyword::Qr: s.alignment = Alignment::Right; break;
    case Keyword::Qj: s.alignment = Alignment::Justify; break;
    default:
        break;
    }
}

void RtfInterpreter::fontTableWord(Keyword k, const Token &t)
{
    switch (k) {
    case Keyword::SkipDestination:
        skipDestination();
        break;
    case Keyword::Upr:
        states_.back().outsideUpr = Destination::FontTable;
        states_.back().destination = Destination::Discard;
        break;
    case Keyword::U:
        charsToSkip_ = states_.back().unicodeSkip;
        break;
    default:
        tables_.fontWord(k, t);
        break;
    }
}

void RtfInterpreter::prepareOutput()
{
    // The '?' for an unpaired surrogate goes out before the new format is applied, so it stays in
    // the run it was read in.
    if (highSurrogate_ != 0) {
        highSurrogate_ = 0;
        builder_.append(u'?');
    }
    if (formatDirty_) {
        formatDirty_ = false;
        if (!states_.empty())
            builder_.useFormat(states_.back().format);
    }
}

void RtfInterpreter::emit(char16_t c)
{
    if (states_.empty() || states_.back().destination != Destination::Text)
        return;
    emitCodeUnit(c);
}

// Makes no destination check: pending_ only takes bytes while the destination is Text, and emit()
// has checked already.
void RtfInterpreter::emitCodeUnit(char16_t c)
{
    if (highSurrogate_ != 0) {
        // A completed pair is appended before any format change is applied, so a run never starts
        // between its halves; formatDirty_ stays set for the next character.
        if (isLowSurrogate(c)) {
            builder_.append(highSurrogate_);
            builder_.append(c);
            highSurrogate_ = 0;
            return;
        }
        prepareOutput();
    } else if (formatDirty_) {
        prepareOutput();
    }
    if (isHighSurrogate(c)) {
        highSurrogate_ = c;
        return;
    }
    builder_.append(isLowSurrogate(c) ? u'?' : c);
}

void RtfInterpreter::emitAscii(const char *bytes, std::size_t size)
{
    if (highSurrogate_ != 0 || formatDirty_)
        prepareOutput();
    builder_.appendAscii(bytes, size);
}

void RtfInterpreter::flushPending()
{
    if (pending_.empty())
        return;
    std::u16string decoded;
    decodedBytes_ += pending_.size();
    // pendingDecoder_ is set wherever bytes are added to pending_, so it is not null here.
    pendingDecoder_->decode(pending_.data(), pending_.size(), decoded);
    pending_.clear();
    for (char16_t c : decoded)
        emitCodeUnit(c);
}

void RtfInterpreter::paragraphMark()
{
    if (states_.empty() || states_.back().destination != Destination::Text)
        return;
    prepareOutput();
    builder_.paragraphMark(states_.back().alignment);
}

void RtfInterpreter::footnoteMark()
{
    // A \chftn inside the footnote's own discarded group returns here without counting, so the
    // marks in the text run 1, 2, 3.
    if (states_.empty() || states_.back().destination != Destination::Text)
        return;
    for (char c : std::to_string(++footnotes_))
        emit(static_cast<char16_t>(c));
}

} // namespace rtf
