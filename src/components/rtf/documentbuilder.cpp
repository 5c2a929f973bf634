#include "components/rtf/documentbuilder.h"

namespace rtf {

void DocumentBuilder::useFormat(const RawFormat &f)
{
    if (!formatted_)
        return;
    const std::size_t pos = doc_.text.size();
    if (!doc_.runs.empty()) {
        Run &last = doc_.runs.back();
        if (runFormats_.back() == f)
            return;
        last.length = pos - last.start;
        if (last.length == 0) {
            runFormats_.back() = f;
            if (runFormats_.size() >= 2 && runFormats_[runFormats_.size() - 2] == f) {
                doc_.runs.pop_back();
                runFormats_.pop_back();
            }
            return;
        }
    }
    Run run;
    run.start = pos;
    doc_.runs.push_back(run);
    runFormats_.push_back(f);
}

void DocumentBuilder::appendAscii(const char *bytes, std::size_t size)
{
    std::u16string &t = doc_.text;
    const std::size_t old = t.size();
    t.resize(old + size);
    char16_t *out = &t[old];
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    markEnd_ = kNoMark;
}

void DocumentBuilder::lineBreak()
{
    doc_.text.append(u"\r\n");
    markEnd_ = kNoMark;
}

void DocumentBuilder::paragraphMark(Alignment alignment)
{
    if (formatted_) {
        Paragraph p;
        p.start = paragraphStart_;
        p.length = doc_.text.size() - paragraphStart_;
        p.alignment = alignment;
        doc_.paragraphs.push_back(p);
    }
    doc_.text.append(u"\r\n");
    paragraphStart_ = doc_.text.size();
    markEnd_ = doc_.text.size();
}

Document DocumentBuilder::finish(Alignment alignment, const std::map<int, FontEntry> &fonts,
                                 const std::vector<ColorEntry> &colors, int defaultFont)
{
    const bool endsWithMark = markEnd_ == doc_.text.size() && markEnd_ >= 2;
    if (endsWithMark)
        doc_.text.resize(doc_.text.size() - 2);
    if (!formatted_)
        return std::move(doc_);

    const std::size_t size = doc_.text.size();
    if (!endsWithMark || doc_.paragraphs.empty()) {
        Paragraph p;
        p.start = paragraphStart_ <= size ? paragraphStart_ : size;
        p.length = size - p.start;
        p.alignment = alignment;
        doc_.paragraphs.push_back(p);
    }

    std::vector<Run> runs;
    runs.reserve(doc_.runs.size());
    for (std::size_t i = 0; i < doc_.runs.size(); ++i) {
        Run run = doc_.runs[i];
        const std::size_t end = i + 1 < doc_.runs.size() ? doc_.runs[i + 1].start : size;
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
        const int font = f.font >= 0 ? f.font : defaultFont;
        const auto it = fonts.find(font);
        if (it != fonts.end())
            run.format.fontFamily = it->second.name;
        if (f.color > 0 && static_cast<std::size_t>(f.color) < colors.size()
            && colors[static_cast<std::size_t>(f.color)].defined) {
            run.format.hasColor = true;
            run.format.color = colors[static_cast<std::size_t>(f.color)].rgb;
        }
        const CharFormat &g = run.format;
        if (!runs.empty() && runs.back().start + runs.back().length == run.start) {
            const CharFormat &p = runs.back().format;
            if (p.bold == g.bold && p.italic == g.italic && p.underline == g.underline && p.strike == g.strike
                && p.fontFamily == g.fontFamily && p.fontSize == g.fontSize && p.hasColor == g.hasColor
                && p.color == g.color) {
                runs.back().length += run.length;
                continue;
            }
        }
        runs.push_back(run);
    }
    doc_.runs = std::move(runs);
    return std::move(doc_);
}

} // namespace rtf
