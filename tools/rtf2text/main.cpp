// rtf2text FILE: prints the plain text of an RTF file as UTF-8 with LF line breaks.
#include "components/rtf/rtfreader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool readFile(const char *path, std::string &data)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void appendUtf8(std::string &out, std::uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rtf2text FILE\n");
        return 2;
    }
    std::string data;
    if (!readFile(argv[1], data)) {
        std::fprintf(stderr, "rtf2text: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const rtf::ReadResult result = rtf::read(data, rtf::ReadMode::PlainText);
    if (!result.ok) {
        std::fprintf(stderr, "rtf2text: %s: %s\n", argv[1], result.error.c_str());
        return 1;
    }
    const std::u16string &text = result.document.text;
    std::string out;
    out.reserve(text.size() + text.size() / 4 + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        appendUtf8(out, c);
    }
    if (!text.empty())
        out.push_back('\n');
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "rtf2text: cannot write the text\n");
        return 1;
    }
    return 0;
}
