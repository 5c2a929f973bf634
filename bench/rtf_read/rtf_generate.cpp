// rtf_generate text|picture MEGABYTES FILE: writes one of the benchmark's documents.
#include "rtfbenchdocuments.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv)
{
    // The count is checked first, so argv[1] exists when it is compared. Wrong arguments exit with
    // 2, a failed write with 1.
    if (argc != 4 || (std::strcmp(argv[1], "text") != 0 && std::strcmp(argv[1], "picture") != 0)) {
        std::fprintf(stderr, "usage: rtf_generate text|picture MEGABYTES FILE\n");
        return 2;
    }
    const long megabytes = std::strtol(argv[2], nullptr, 10);
    // Text without a leading number becomes 0 and is refused here too.
    if (megabytes <= 0 || megabytes > 4096) {
        std::fprintf(stderr, "rtf_generate: size out of range: %s\n", argv[2]);
        return 2;
    }
    // Widened before the shift, because long has 32 bits on Windows and 2048 << 20 would overflow
    // it.
    const std::size_t bytes = static_cast<std::size_t>(megabytes) << 20;
    const std::string doc = std::strcmp(argv[1], "text") == 0 ? rtfbench::textHeavyDocument(bytes)
                                                              : rtfbench::pictureHeavyDocument(bytes);
    // Binary mode keeps Windows from altering line ends and the counted \bin data.
    std::FILE *f = std::fopen(argv[3], "wb");
    // Buffered bytes may only fail to reach the disk on closing, so fclose() is checked too.
    if (!f || std::fwrite(doc.data(), 1, doc.size(), f) != doc.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "rtf_generate: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
