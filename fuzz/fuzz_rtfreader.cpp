// Any bytes as RTF, read with and without formatting: the reader must finish, keep its
// runs and paragraphs in step with the text, and the text must survive the writer.
#include "components/rtf/rtfreader.h"
#include "components/rtf/rtfwriter.h"
#include "fuzzcheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const rtf::ReadResult formatted = rtf::read(bytes, rtf::ReadMode::Formatted);
    const rtf::ReadResult plain = rtf::read(bytes, rtf::ReadMode::PlainText);
    FUZZ_CHECK(formatted.ok == plain.ok);
    FUZZ_CHECK(formatted.document.text == plain.document.text);
    if (!formatted.ok) {
        FUZZ_CHECK(!formatted.error.empty());
        return 0;
    }
    const rtf::Document &doc = formatted.document;
    const std::u16string &text = doc.text;
    // Every character comes from at least one byte of the data.
    FUZZ_CHECK(text.size() <= size);

    std::size_t pos = 0;
    for (const rtf::Run &run : doc.runs) {
        FUZZ_CHECK(run.start == pos);
        FUZZ_CHECK(run.length > 0);
        pos += run.length;
    }
    FUZZ_CHECK(pos == text.size());

    FUZZ_CHECK(!doc.paragraphs.empty());
    FUZZ_CHECK(doc.paragraphs.front().start == 0);
    for (std::size_t i = 0; i + 1 < doc.paragraphs.size(); ++i) {
        const std::size_t end = doc.paragraphs[i].start + doc.paragraphs[i].length;
        FUZZ_CHECK(end + 2 <= text.size());
        FUZZ_CHECK(text[end] == u'\r' && text[end + 1] == u'\n');
        FUZZ_CHECK(doc.paragraphs[i + 1].start == end + 2);
    }
    FUZZ_CHECK(doc.paragraphs.back().start + doc.paragraphs.back().length == text.size());

    const std::string written = rtf::write(text);
    const rtf::ReadResult again = rtf::read(written, rtf::ReadMode::PlainText);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.document.text == text);
    return 0;
}
