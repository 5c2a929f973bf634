/*
 * Maps the name of a control word to its Keyword through a hash table filled once from a constant
 * list. Several names may share one Keyword, which folds the underline variants and the many
 * skipped groups into single cases for the interpreter. The first lookup builds the table and
 * later ones only read it. A name that is not listed yields Keyword::Unknown, which the
 * interpreter ignores, or takes as a reason to skip the group if \* came before it.
 */
#include "components/rtf/rtfkeyword.h"

#include <array>
#include <cstdint>

namespace rtf {
namespace {

// The name views a string literal and the entries are constants, so the table can hold plain
// pointers to them for the life of the program.
struct Entry {
    std::string_view name;
    Keyword keyword;
};

// Words such as rtf, field, fldrslt and row trigger no action in the interpreter, but being listed
// keeps them from counting as unknown: {\*\fldrslt ...} would otherwise lose its text. The order
// does not matter while each name appears once; of two equal names the first would win, as the
// second lands further along the same probe path. Matching is case-sensitive, as mmathPr shows.
constexpr Entry kEntries[] = {
    {"rtf", Keyword::Rtf}, {"ansi", Keyword::Ansi}, {"mac", Keyword::Mac}, {"pc", Keyword::Pc},
    {"pca", Keyword::Pca}, {"ansicpg", Keyword::Ansicpg}, {"deff", Keyword::Deff},
    {"fonttbl", Keyword::Fonttbl}, {"colortbl", Keyword::Colortbl},
    {"fcharset", Keyword::Fcharset}, {"cpg", Keyword::Cpg},
    {"red", Keyword::Red}, {"green", Keyword::Green}, {"blue", Keyword::Blue},
    {"field", Keyword::Field}, {"fldinst", Keyword::Fldinst}, {"fldrslt", Keyword::Fldrslt},
    {"footnote", Keyword::Footnote},
    {"upr", Keyword::Upr}, {"ud", Keyword::Ud},
    {"par", Keyword::Par}, {"line", Keyword::Line}, {"tab", Keyword::Tab},
    {"page", Keyword::Page}, {"sect", Keyword::Sect}, {"cell", Keyword::Cell},
    {"nestcell", Keyword::NestCell}, {"row", Keyword::Row}, {"nestrow", Keyword::NestRow},
    {"emdash", Keyword::Emdash}, {"endash", Keyword::Endash}, {"emspace", Keyword::Emspace},
    {"enspace", Keyword::Enspace}, {"qmspace", Keyword::Qmspace}, {"bullet", Keyword::Bullet},
    {"lquote", Keyword::Lquote}, {"rquote", Keyword::Rquote},
    {"ldblquote", Keyword::Ldblquote}, {"rdblquote", Keyword::Rdblquote},
    {"zwj", Keyword::Zwj}, {"zwnj", Keyword::Zwnj}, {"ltrmark", Keyword::Ltrmark},
    {"rtlmark", Keyword::Rtlmark}, {"zwbo", Keyword::Zwbo}, {"chftn", Keyword::Chftn},
    {"u", Keyword::U}, {"uc", Keyword::Uc}, {"bin", Keyword::Bin},
    {"plain", Keyword::Plain}, {"b", Keyword::B}, {"i", Keyword::I},
    {"ul", Keyword::Ul}, {"ulnone", Keyword::UlNone},
    {"uld", Keyword::UlStyle}, {"uldash", Keyword::UlStyle}, {"uldashd", Keyword::UlStyle},
    {"uldashdd", Keyword::UlStyle}, {"uldb", Keyword::UlStyle}, {"ulhwave", Keyword::UlStyle},
    {"ulldash", Keyword::UlStyle}, {"ulth", Keyword::UlStyle}, {"ulthd", Keyword::UlStyle},
    {"ulthdash", Keyword::UlStyle}, {"ulthdashd", Keyword::UlStyle},
    {"ulthdashdd", Keyword::UlStyle}, {"ulthldash", Keyword::UlStyle},
    {"ululdbwave", Keyword::UlStyle}, {"ulw", Keyword::UlStyle}, {"ulwave", Keyword::UlStyle},
    {"strike", Keyword::Strike}, {"striked", Keyword::Striked},
    {"f", Keyword::F}, {"fs", Keyword::Fs}, {"cf", Keyword::Cf},
    {"pard", Keyword::Pard}, {"ql", Keyword::Ql}, {"qc", Keyword::Qc}, {"qr", Keyword::Qr},
    {"qj", Keyword::Qj},
    // Groups whose text a reader of the document never sees: tables of styles and
    // lists, document information, headers and footers, pictures, objects, shapes,
    // annotations, index and contents entries, stored list labels.
    {"stylesheet", Keyword::SkipDestination}, {"info", Keyword::SkipDestination},
    {"header", Keyword::SkipDestination}, {"headerl", Keyword::SkipDestination},
    {"headerr", Keyword::SkipDestination}, {"headerf", Keyword::SkipDestination},
    {"footer", Keyword::SkipDestination}, {"footerl", Keyword::SkipDestination},
    {"footerr", Keyword::SkipDestination}, {"footerf", Keyword::SkipDestination},
    {"pict", Keyword::SkipDestination}, {"object", Keyword::SkipDestination},
    {"objdata", Keyword::SkipDestination}, {"shp", Keyword::SkipDestination},
    {"shpinst", Keyword::SkipDestination}, {"shprslt", Keyword::SkipDestination},
    {"shppict", Keyword::SkipDestination}, {"nonshppict", Keyword::SkipDestination},
    {"shptxt", Keyword::SkipDestination}, {"do", Keyword::SkipDestination},
    {"annotation", Keyword::SkipDestination}, {"atnid", Keyword::SkipDestination},
    {"atnauthor", Keyword::SkipDestination}, {"atnref", Keyword::SkipDestination},
    {"atndate", Keyword::SkipDestination}, {"atntime", Keyword::SkipDestination},
    {"atnicn", Keyword::SkipDestination}, {"xe", Keyword::SkipDestination},
    {"tc", Keyword::SkipDestination}, {"txe", Keyword::SkipDestination},
    {"pntext", Keyword::SkipDestination}, {"listtext", Keyword::SkipDestination},
    {"pn", Keyword::SkipDestination}, {"listtable", Keyword::SkipDestination},
    {"listoverridetable", Keyword::SkipDestination}, {"revtbl", Keyword::SkipDestination},
    {"rsidtbl", Keyword::SkipDestination}, {"filetbl", Keyword::SkipDestination},
    {"template", Keyword::SkipDestination}, {"bkmkstart", Keyword::SkipDestination},
    {"bkmkend", Keyword::SkipDestination}, {"generator", Keyword::SkipDestination},
    {"pgdsctbl", Keyword::SkipDestination}, {"themedata", Keyword::SkipDestination},
    {"colorschememapping", Keyword::SkipDestination}, {"datastore", Keyword::SkipDestination},
    {"latentstyles", Keyword::SkipDestination}, {"xmlnstbl", Keyword::SkipDestination},
    {"mmathPr", Keyword::SkipDestination}, {"userprops", Keyword::SkipDestination},
    {"docvar", Keyword::SkipDestination}, {"falt", Keyword::SkipDestination},
    {"panose", Keyword::SkipDestination}, {"fchars", Keyword::SkipDestination},
    {"lchars", Keyword::SkipDestination}, {"datafield", Keyword::SkipDestination},
    {"formfield", Keyword::SkipDestination}, {"private", Keyword::SkipDestination},
    {"listpicture", Keyword::SkipDestination}, {"protusertbl", Keyword::SkipDestination},
    {"pntxta", Keyword::SkipDestination}, {"pntxtb", Keyword::SkipDestination},
    {"pnseclvl", Keyword::SkipDestination}, {"nonesttables", Keyword::SkipDestination},
    {"ftnsep", Keyword::SkipDestination}, {"ftnsepc", Keyword::SkipDestination},
    {"ftncn", Keyword::SkipDestination}, {"aftnsep", Keyword::SkipDestination},
    {"aftnsepc", Keyword::SkipDestination}, {"aftncn", Keyword::SkipDestination},
    {"objclass", Keyword::SkipDestination}, {"objname", Keyword::SkipDestination},
    {"objtime", Keyword::SkipDestination}, {"objalias", Keyword::SkipDestination},
    {"objsect", Keyword::SkipDestination}, {"fname", Keyword::SkipDestination},
    {"fontemb", Keyword::SkipDestination}, {"fontfile", Keyword::SkipDestination},
    {"keycode", Keyword::SkipDestination}, {"comment", Keyword::SkipDestination},
    {"password", Keyword::SkipDestination}, {"hlinkbase", Keyword::SkipDestination},
    {"dptxbxtext", Keyword::SkipDestination}, {"sp", Keyword::SkipDestination},
    {"sn", Keyword::SkipDestination}, {"sv", Keyword::SkipDestination},
    {"rxe", Keyword::SkipDestination}, {"macpict", Keyword::SkipDestination},
};

// Open addressing over a power-of-two table: a control word costs one hash and
// usually one comparison, which matters in text with formatting every few words.
constexpr std::size_t kTableSize = 512;

// This is 32-bit FNV-1a; the multiplication wraps modulo 2^32, as unsigned arithmetic defines. The
// cast stops bytes from 0x80 up being sign-extended, so the result does not depend on whether char
// is signed.
std::uint32_t hashName(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// The slots start out null, and null marks a free slot both here and in the lookup.
struct Table {
    std::array<const Entry *, kTableSize> slots{};
    Table()
    {
        for (const Entry &e : kEntries) {
            // The mask equals a modulo only because kTableSize is a power of two. "u" starts at
            // slot 16, for example, and "b" at 485.
            std::size_t i = hashName(e.name) & (kTableSize - 1);
            // A taken slot sends the entry on to the next, with 511 wrapping to 0. The loop needs
            // a free slot to end, so kEntries must stay smaller than kTableSize; it fills about a
            // third now.
            while (slots[i])
                i = (i + 1) & (kTableSize - 1);
            slots[i] = &e;
        }
    }
};

const Table &table()
{
    // Built on the first call; C++ makes threads that arrive meanwhile wait until the construction
    // is done.
    static const Table t;
    return t;
}

} // namespace

Keyword lookupKeyword(std::string_view name)
{
    const Table &t = table();
    std::size_t i = hashName(name) & (kTableSize - 1);
    // The probe has to take the same steps as the constructor. Entries are never removed, so the
    // first empty slot proves the name absent. At least one slot must stay empty, or an unknown
    // name would loop forever.
    while (const Entry *e = t.slots[i]) {
        // Different names can meet in one slot, so the hash only picks the starting point and the
        // full comparison decides.
        if (e->name == name)
            return e->keyword;
        i = (i + 1) & (kTableSize - 1);
    }
    return Keyword::Unknown;
}

} // namespace rtf
