/*
 * Gathers text and formatting in reading order and hands them over as one document. While text is
 * appended, only the start of each character format and the extent of each ended paragraph are
 * noted. finish then works out run lengths, looks up font and colour numbers in the tables, and
 * joins neighbouring runs that come out alike. It moves the document out of the builder, so it has
 * to be the last call.
 */
#include "components/rtf/documentbuilder.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdint>

namespace rtf {

void DocumentBuilder::reserve(std::size_t characters)
{
    std::u16string &text = doc_.text;
    if (characters <= text.capacity())
        return;
    text.reserve(characters);
#if defined(__linux__)
    // Large texts fill tens of megabytes of fresh memory; in huge pages that costs a few
    // page faults instead of thousands.
    const std::size_t hugePage = std::size_t(2) << 20;
    const std::size_t bytes = text.capacity() * sizeof(char16_t);
    // Four huge pages are 8 MiB, or 4,194,304 UTF-16 units; smaller texts keep ordinary pages.
    if (bytes >= 4 * hugePage) {
        const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
        // The start is rounded up and the end down to 2 MiB, so the advice stays inside the
        // string's own memory: a buffer from 3 to 13 MiB is advised from 4 to 12.
        const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
        const std::uintptr_t last = (begin + bytes) & ~(hugePage - 1);
        if (last > first)
            madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#endif
}

// Call it before appending the text it applies to. Starts rise strictly and neighbouring formats
// differ, so a run's end is simply the next run's start.
void DocumentBuilder::useFormat(const RawFormat &f)
{
    if (!formatted_)
        return;
    const std::size_t pos = doc_.text.size();
    if (!runStarts_.empty()) {
        if (runFormats_.back() == f)
            return;
        if (runStarts_.back() == pos) {
            // The last run is still empty: it takes the new format, or disappears when
            // the run before it already has that format.
            runFormats_.back() = f;
            if (runFormats_.size() >= 2 && runFormats_[runFormats_.size() - 2] == f) {
                runStarts_.pop_back();
                runFormats_.pop_back();
            }
            return;
        }
    }
    runStarts_.push_back(pos);
    runFormats_.push_back(f);
}

void DocumentBuilder::appendAscii(const char *bytes, std::size_t size)
{
    // Widened through a buffer on the stack: resize() would first fill the text with zeros.
    char16_t buffer[512];
    // Doubling keeps many small appends cheap; the other operand covers a piece larger than that.
    if (doc_.text.size() + size > doc_.text.capacity())
        reserve(std::max(doc_.text.capacity() * 2, doc_.text.size() + size));
    while (size > 0) {
        const std::size_t n = size < 512 ? size : 512;
        // Without the unsigned step, a byte such as 0xE9 would widen to 0xFFE9 where char is
        // signed.
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = static_cast<unsigned char>(bytes[i]);
        doc_.text.append(buffer, n);
        bytes += n;
        size -= n;
    }
    markEnd_ = kNoMark;
}

// Adds the same two characters as a paragraph mark but ends no paragraph, and clearing markEnd_
// keeps finish from cutting the break off.
void DocumentBuilder::lineBreak()
{
    // The extra 16 makes room when the text is still empty and doubling gives 0.
    if (doc_.text.size() + 2 > doc_.text.capacity())
        reserve(doc_.text.size() * 2 + 16);
    doc_.text.append(u"\r\n");
    markEnd_ = kNoMark;
}

void DocumentBuilder::paragraphMark(Alignment alignment)
{
    if (formatted_) {
        Paragraph p;
        // Measured before the break is added, so the length leaves it out: "ab" gives start 0 and
        // length 2, and the next paragraph starts at 4.
        p.start = paragraphStart_;
        p.length = doc_.text.size() - paragraphStart_;
        p.alignment = alignment;
        doc_.paragraphs.push_back(p);
    }
    if (doc_.text.size() + 2 > doc_.text.capacity())
        reserve(doc_.text.size() * 2 + 16);
    doc_.text.append(u"\r\n");
    paragraphStart_ = doc_.text.size();
    markEnd_ = doc_.text.size();
}

Document DocumentBuilder::finish(Alignment alignment, const std::map<int, FontEntry> &fonts,
                                 const std::vector<ColorEntry> &colors, int defaultFont)
{
    // A mark that closes the text starts no further paragraph, so its break is dropped: "ab\r\n"
    // with markEnd_ at 4 becomes "ab".
    const bool endsWithMark = markEnd_ == doc_.text.size() && markEnd_ >= 2;
    if (endsWithMark)
        doc_.text.resize(doc_.text.size() - 2);
    // The room reserved for text is sized by the data; pictures leave most of it unused.
    if (doc_.text.capacity() > 2 * doc_.text.size() + (std::size_t(1) << 20))
        doc_.text.shrink_to_fit();
    if (!formatted_)
        return std::move(doc_);

    const std::size_t size = doc_.text.size();
    // Text after the last mark was never recorded as a paragraph. An empty document also gets one
    // here, of length 0.
    if (!endsWithMark || doc_.paragraphs.empty()) {
        Paragraph p;
        p.start = paragraphStart_ <= size ? paragraphStart_ : size;
        p.length = size - p.start;
        p.alignment = alignment;
        doc_.paragraphs.push_back(p);
    }

    std::vector<Run> &runs = doc_.runs;
    runs.reserve(runStarts_.size());
    for (std::size_t i = 0; i < runStarts_.size(); ++i) {
        Run run;
        run.start = runStarts_[i];
        const std::size_t end = i + 1 < runStarts_.size() ? runStarts_[i + 1] : size;
        // Starts only rise, so the rest are past the end too, such as a format set after the mark
        // that was just cut.
        if (run.start >= size)
            break;
        run.length = (end < size ? end : size) - run.start;
        if (run.length == 0)
            continue;
        const RawFormat &f = runFormats_[i];
        run.format.bold = f.bold;
        run.format.italic = f.italic;
        run.format.underline = f.underline;
        run.format.strike = f.strike;
        run.format.fontSize = f.halfPoints / 2.0;
        // A negative number means no font was chosen. One that is not in the table leaves the
        // family empty.
        const int font = f.font >= 0 ? f.font : defaultFont;
        const auto it = fonts.find(font);
        if (it != fonts.end())
            run.format.fontFamily = it->second.name;
        // Number 0, a number past the table and an undefined entry all leave the run without a
        // colour.
        if (f.color > 0 && static_cast<std::size_t>(f.color) < colors.size()
            && colors[static_cast<std::size_t>(f.color)].defined) {
            run.format.hasColor = true;
            run.format.color = colors[static_cast<std::size_t>(f.color)].rgb;
        }
        const CharFormat &g = run.format;
        // Different raw formats can resolve alike, for instance two font numbers with one name.
        // Runs at 0 and 5, of lengths 5 and 3, then become one of length 8.
        if (!runs.empty() && runs.back().start + runs.back().length == run.start) {
            const CharFormat &p = runs.back().format;
            if (p.bold == g.bold && p.italic == g.italic && p.underline == g.underline && p.strike == g.strike
                && p.fontFamily == g.fontFamily && p.fontSize == g.fontSize && p.hasColor == g.hasColor
                && p.color == g.color) {
                runs.back().length += run.length;
                continue;
            }
        }
        runs.push_back(std::move(run));
    }
    return std::move(doc_);
}

} // namespace rtf
