/*
 * Builds RTF documents in memory as input for timing an RTF reader. Two generators add paragraphs
 * or pictures behind a common header until a wanted size is reached, drawing on a pseudo-random
 * sequence with a fixed seed, so the same size gives the same bytes. The others repeat one small
 * construct n times, and growthShapes() lists them by name, so that a reader whose time per byte
 * rises with n can be traced to a construct.
 */
#include "rtfbenchdocuments.h"

#include <cstdint>

namespace rtfbench {
namespace {

const char *const kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
    "{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fswiss\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 ";

const char *const kWords[] = {
    "the", "browser", "opens", "a", "page", "address", "window", "favorites", "history", "quickly",
    "document", "toolbar", "status", "progress", "search", "home", "print", "shortcut", "file", "menu",
};

// A linear congruential generator that relies on unsigned wraparound at 32 bits. The shift drops
// the lowest bits, which repeat after short periods in such a generator.
struct Random {
    std::uint32_t state = 12345;
    std::uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

void appendWords(std::string &out, Random &random, int count)
{
    for (int i = 0; i < count; ++i) {
        out += kWords[random.next() % (sizeof kWords / sizeof *kWords)];
        out += ' ';
    }
}

} // namespace

// The size is checked between paragraphs, so the result runs over by up to one paragraph and the
// closing brace. A paragraph has 36 words of at most ten characters with their space, plus a
// little markup, so the 1024 spare bytes suffice.
std::string textHeavyDocument(std::size_t bytes)
{
    std::string out(kHeader);
    out.reserve(bytes + 1024);
    Random random;
    while (out.size() < bytes) {
        appendWords(out, random, 8);
        out += "{\\b ";
        appendWords(out, random, 3);
        out += "}caf\\'e9 ";
        appendWords(out, random, 6);
        out += "\\u8364? 12 {\\i\\cf1 ";
        appendWords(out, random, 4);
        out += "\\'e0 la carte}\\tab ";
        appendWords(out, random, 10);
        out += "\\f1 ";
        appendWords(out, random, 5);
        out += "\\f0\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

// Can exceed the wanted size by more than half a megabyte, as a hex picture is written whole: 4096
// lines of 130 characters are 532,480 bytes.
std::string pictureHeavyDocument(std::size_t bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out(kHeader);
    out.reserve(bytes + 1024);
    Random random;
    int picture = 0;
    while (out.size() < bytes) {
        appendWords(out, random, 12);
        out += "\\par\r\n";
        // Pictures 10, 20 and so on are raw binary, the other nine in ten hex digits.
        if (++picture % 10 == 0) {
            const std::size_t size = 64 * 1024;
            // The space only ends the control word and is not counted. Exactly size bytes must
            // follow, since they may contain braces and backslashes that a reader can only pass by
            // counting.
            out += "{\\pict\\pngblip\\picw100\\pich100\\bin" + std::to_string(size) + " ";
            for (std::size_t i = 0; i < size; ++i)
                out += static_cast<char>(random.next());
            out += "}\r\n";
            continue;
        }
        out += "{\\pict{\\*\\picprop}\\wmetafile8\\picw2000\\pich2000\\picwgoal1134\\pichgoal1134 \r\n";
        for (int line = 0; line < 4096; ++line) {
            for (int i = 0; i < 128; ++i)
                out += hex[random.next() & 15];
            out += "\r\n";
        }
        out += "}\r\n";
    }
    out += "}\r\n";
    return out;
}

namespace {

std::string repeated(const std::string &pattern, std::size_t count)
{
    std::string out;
    out.reserve(pattern.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += pattern;
    return out;
}

// For n = 2 this gives {\rtf1 a{{\b x}}b}: bold ends with the innermost group, so the b is plain
// again.
std::string deepGroups(std::size_t n)
{
    return "{\\rtf1 a" + std::string(n, '{') + "\\b x" + std::string(n, '}') + "b}";
}

// Not even the outermost group is closed, so the input ends n + 1 levels deep.
std::string unclosedGroups(std::size_t n) { return "{\\rtf1 a" + std::string(n, '{') + "x"; }

std::string oneControlWord(std::size_t n) { return "{\\rtf1 " + repeated("\\b", n) + " x}"; }

std::string formatRuns(std::size_t n) { return "{\\rtf1 " + repeated("{\\b a}{\\i\\ul b}\\fs30 c\\plain ", n) + "}"; }

// Even fonts are Cyrillic (204) and odd ones ANSI (0), so the byte e4 changes between д and ä at
// each switch. Using each of the n fonts once exposes a lookup that walks the whole table.
std::string manyFonts(std::size_t n)
{
    std::string out = "{\\rtf1{\\fonttbl";
    for (std::size_t i = 0; i < n; ++i)
        out += "{\\f" + std::to_string(i) + "\\fcharset" + (i % 2 ? "0" : "204") + " Font" + std::to_string(i) + ";}";
    out += "}";
    for (std::size_t i = 0; i < n; ++i)
        out += "\\f" + std::to_string(i) + " x\\'e4";
    return out + "}";
}

// The lone semicolon defines entry 0, the automatic colour, so the n colours are used as 1 to n.
std::string manyColours(std::size_t n)
{
    std::string out = "{\\rtf1{\\colortbl;";
    for (std::size_t i = 0; i < n; ++i)
        out += "\\red" + std::to_string(i % 256) + "\\green1\\blue2;";
    out += "}";
    for (std::size_t i = 1; i <= n; ++i)
        out += "\\cf" + std::to_string(i) + " y";
    return out + "}";
}

// The counted bytes hold unbalanced escapes and braces: eight up to the space before x, then the
// three in \{}. Miscounting them would upset the group nesting.
std::string binaryData(std::size_t n) { return "{\\rtf1 " + repeated("{\\pict\\bin8 {}{}\\}\\ x}\\bin3 \\{}", n) + "}"; }

std::string unicodeSkips(std::size_t n)
{
    return "{\\rtf1\\uc2 " + repeated("\\u8364\\'80\\'80{\\uc65535\\u-3913 abc}\\uc1\\u-10179?\\u-8704? ", n) + "}";
}

// Mixes double-byte Japanese and Chinese text with a single-byte font. Each repetition ends on a
// lead byte, which meets the next repetition's bytes or, at the end, the closing brace.
std::string multiByteText(std::size_t n)
{
    return "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f1\\fcharset134 A;}{\\f2\\fcharset0 B;}}"
           + repeated("\\'82\\'a0\\f1\\'b0\\'a1\\f2\\'e9\\f0 ab\\'82", n) + "}";
}

std::string paragraphs(std::size_t n) { return "{\\rtf1 " + repeated("a\\par\\qc b\\line\\pard\\par ", n) + "}"; }

std::string skippedGroups(std::size_t n) { return "{\\rtf1 " + repeated("{\\*\\unknown {a}{\\b b}\\'41}{\\pict 0a1b}", n) + "}"; }

// The braces inside the ignorable group must still be counted to find its end; only a and b are
// text.
std::string nestedSkippedGroups(std::size_t n)
{
    return "{\\rtf1 a{\\*\\unknown" + std::string(n, '{') + std::string(n, '}') + "}b}";
}

std::string alternateText(std::size_t n) { return "{\\rtf1 " + repeated("{\\upr{a}{\\*\\ud{b}}}{\\field{\\*\\fldinst x}{\\fldrslt c}}", n) + "}"; }

} // namespace

// Built once on first use and kept until exit, so pointers to its elements stay valid for
// benchmarks registered with them.
const std::vector<Shape> &growthShapes()
{
    static const std::vector<Shape> shapes = {
        {"deep groups", deepGroups},
        {"groups never closed", unclosedGroups},
        {"one control word repeated", oneControlWord},
        {"formatting runs", formatRuns},
        {"many fonts", manyFonts},
        {"many colours", manyColours},
        {"binary data", binaryData},
        {"unicode skips", unicodeSkips},
        {"multi-byte code pages", multiByteText},
        {"paragraphs", paragraphs},
        {"skipped groups", skippedGroups},
        {"nested skipped groups", nestedSkippedGroups},
        {"alternative and field text", alternateText},
    };
    return shapes;
}

} // namespace rtfbench
