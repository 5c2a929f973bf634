// Any text in the Windows keystroke notation: parsing ends, whatever the text holds.
#include "platform/keystrokes.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString notation = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<Keystrokes::Stroke>> strokes = Keystrokes::parse(notation);
    (void)strokes;
    return 0;
}
