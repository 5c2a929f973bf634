// Any bytes as a plain text file of the rich text box: every line break comes back as
// CR LF, and saving the text and reading it again gives the same text.
#include "components/plaintextcodec.h"
#include "fuzzcheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = PlainTextCodec::decode(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\r'))
            FUZZ_CHECK(i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'));
        if (text.at(i) == QLatin1Char('\n'))
            FUZZ_CHECK(i > 0 && text.at(i - 1) == QLatin1Char('\r'));
    }
    FUZZ_CHECK(PlainTextCodec::decode(PlainTextCodec::encode(text)) == text);
    return 0;
}
