/*
 * Cuts RTF bytes into tokens in one forward pass without copying: a token's text is a view into
 * the input, so the input must outlive it. next(), skipBinary() and skipGroup() all move the same
 * pos_, which never goes beyond the data size. After a \bin token the caller has to call
 * skipBinary() before it calls next() again, or the raw bytes are read as RTF. skipGroup() does
 * this itself for the groups it passes over.
 */
#include "components/rtf/rtftokenizer.h"

#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtf {
namespace {

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 16-byte loop in findTextEnd tests for the same five bytes. The two sets must stay equal, or
// a run would end differently depending on how near the end of the data it lies.
bool endsText(unsigned char c)
{
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
}

// The first byte at or after p that ends a text run. Text and picture data make up
// nearly all of a document, so this loop looks at 16 bytes at a time.
const char *findTextEnd(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Only whole blocks are loaded, so no load goes past end; the last 0 to 15 bytes are left to
    // the byte loop below.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, cr))),
            _mm_cmpeq_epi8(v, lf));
        // Bit i of the mask stands for byte i, so the lowest set bit is the first hit: matches at
        // bytes 3 and 9 give 0x208, and counting trailing zeros gives 3.
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && !endsText(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// Like findTextEnd, for braces and backslashes only (skipped groups).
const char *findGroupSyntax(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
                                         _mm_cmpeq_epi8(v, backslash));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && *p != '{' && *p != '}' && *p != '\\')
        ++p;
    return p;
}

} // namespace

Token RtfTokenizer::next()
{
    ++steps_;
    Token token;
    const std::size_t size = data_.size();
    const char *base = data_.data();
    for (;;) {
        // A fresh Token has type End, so every call at the end of the data returns End again; so
        // does a lone backslash as the last byte.
        if (pos_ >= size)
            return token;
        const unsigned char c = static_cast<unsigned char>(base[pos_]);
        if (c == '\r' || c == '\n') {
            ++pos_;
            continue;
        }
        if (c == '{') {
            ++pos_;
            token.type = Token::GroupStart;
            return token;
        }
        if (c == '}') {
            ++pos_;
            token.type = Token::GroupEnd;
            return token;
        }
        if (c != '\\') {
            const char *start = base + pos_;
            const char *stop = findTextEnd(start + 1, base + size);
            pos_ = static_cast<std::size_t>(stop - base);
            token.type = Token::Text;
            token.text = std::string_view(start, static_cast<std::size_t>(stop - start));
            return token;
        }
        // A backslash.
        ++pos_;
        if (pos_ >= size)
            return token;
        const unsigned char d = static_cast<unsigned char>(base[pos_]);
        if (isLetter(d)) {
            const std::size_t nameStart = pos_;
            while (pos_ < size && isLetter(static_cast<unsigned char>(base[pos_])))
                ++pos_;
            token.type = Token::ControlWord;
            token.text = std::string_view(base + nameStart, pos_ - nameStart);
            bool negative = false;
            // A minus belongs to the word only when a digit follows: "\b-1" has the parameter -1,
            // while "\b-x" is the word b and then the text "-x".
            if (pos_ + 1 < size && base[pos_] == '-' && isDigit(static_cast<unsigned char>(base[pos_ + 1]))) {
                negative = true;
                ++pos_;
            }
            if (pos_ < size && isDigit(static_cast<unsigned char>(base[pos_]))) {
                std::int64_t value = 0;
                while (pos_ < size && isDigit(static_cast<unsigned char>(base[pos_]))) {
                    // Digits beyond the 32-bit range are still consumed but no longer added, so
                    // value stays far below the 64-bit limit. For 99999999999 it stops at
                    // 9999999999 after ten digits and is clamped to 2147483647 below.
                    if (value <= std::numeric_limits<std::int32_t>::max())
                        value = value * 10 + (base[pos_] - '0');
                    ++pos_;
                }
                if (negative)
                    value = -value;
                if (value > std::numeric_limits<std::int32_t>::max())
                    value = std::numeric_limits<std::int32_t>::max();
                if (value < std::numeric_limits<std::int32_t>::min())
                    value = std::numeric_limits<std::int32_t>::min();
                token.param = static_cast<std::int32_t>(value);
                token.hasParam = true;
            }
            // One space ends the word and is swallowed; a second one is text. For \bin this leaves
            // pos_ on the first raw byte.
            if (pos_ < size && base[pos_] == ' ')
                ++pos_;
            return token;
        }
        ++pos_;
        if (d == '\'') {
            const int high = pos_ < size ? hexValue(static_cast<unsigned char>(base[pos_])) : -1;
            const int low = pos_ + 1 < size ? hexValue(static_cast<unsigned char>(base[pos_ + 1])) : -1;
            if (high < 0 || low < 0) {
                // Not a hex escape: the backslash and quote mean nothing.
                continue;
            }
            pos_ += 2;
            token.type = Token::HexByte;
            token.value = static_cast<unsigned char>(high * 16 + low);
            return token;
        }
        token.type = Token::ControlSymbol;
        // A backslash before CR LF still gives one symbol: the CR is returned as '\n', and the
        // following call drops the LF as a source line break.
        token.value = (d == '\r') ? '\n' : d;
        return token;
    }
}

// The comparison is made in 64 bits before count is narrowed, so an oversized count cannot wrap:
// 100 with 40 bytes left moves pos_ by 40.
void RtfTokenizer::skipBinary(std::int64_t count)
{
    if (count <= 0)
        return;
    const std::size_t left = data_.size() - pos_;
    pos_ += static_cast<std::uint64_t>(count) < left ? static_cast<std::size_t>(count) : left;
}

// The group's opening brace must already have been consumed, which is why depth starts at 1.
// Without a matching closing brace the skip runs to the end of the data.
void RtfTokenizer::skipGroup()
{
    const char *base = data_.data();
    const char *end = base + data_.size();
    const char *p = base + pos_;
    const std::size_t start = pos_;
    std::size_t depth = 1;
    while (p < end) {
        p = findGroupSyntax(p, end);
        if (p == end)
            break;
        const char c = *p++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                break;
        } else if (p < end) {
            // \bin carries raw bytes that may hold braces; any other escape is one character.
            if (*p == 'b' && end - p > 3 && p[1] == 'i' && p[2] == 'n' && !isLetter(static_cast<unsigned char>(p[3]))) {
                // p stands just after the backslash, so pos_ is set back onto it for next() to
                // parse the number and the delimiting space. p then takes up the position after
                // the raw bytes.
                pos_ = static_cast<std::size_t>(p - 1 - base);
                const Token bin = next();
                if (bin.hasParam && bin.param > 0)
                    skipBinary(bin.param);
                p = base + pos_;
            } else {
                ++p;
            }
        }
    }
    pos_ = static_cast<std::size_t>(p - base);
    steps_ += pos_ - start;
}

} // namespace rtf
