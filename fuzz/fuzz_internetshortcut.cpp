// Any bytes as an Internet shortcut file, and any text as the address of one the program
// writes: the address read is one trimmed line, and a written shortcut reads back.
#include "favorites/internetshortcut.h"
#include "fuzzcheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString address = InternetShortcut::address(bytes);
    FUZZ_CHECK(!address.contains(QLatin1Char('\r')) && !address.contains(QLatin1Char('\n')));
    FUZZ_CHECK(address == address.trimmed());

    const QString written = QString::fromUtf8(bytes);
    if (!written.contains(QLatin1Char('\r')) && !written.contains(QLatin1Char('\n')))
        FUZZ_CHECK(InternetShortcut::address(InternetShortcut::fileContent(written)) == written.trimmed());
    return 0;
}
