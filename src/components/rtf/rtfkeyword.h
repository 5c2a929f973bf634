#pragma once

#include <string_view>

namespace rtf {

// The control words the reader acts on; every other word is ignored (or, after \*,
// makes its group skipped).
enum class Keyword : unsigned char {
    Unknown,
    // document
    Rtf, Ansi, Mac, Pc, Pca, Ansicpg, Deff,
    // tables of the header
    Fonttbl, Colortbl, Fcharset, Cpg, Red, Green, Blue,
    // destinations whose text is not part of the document
    SkipDestination,
    Field, Fldinst, Fldrslt, Footnote, Upr, Ud,
    // characters
    Par, Line, Tab, Page, Sect, Cell, NestCell, Row, NestRow,
    Emdash, Endash, Emspace, Enspace, Qmspace, Bullet, Lquote, Rquote, Ldblquote, Rdblquote,
    Zwj, Zwnj, Zwbo, Ltrmark, Rtlmark, Chftn, U, Uc, Bin,
    // character formatting
    Plain, B, I, Ul, UlNone, UlStyle, Strike, Striked, F, Fs, Cf,
    // paragraph formatting
    Pard, Ql, Qc, Qr, Qj,
};

// The keyword of a control word name (letters only, without the backslash).
Keyword lookupKeyword(std::string_view name);

} // namespace rtf
