#include "components/rtf/codepagedecoder.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace rtf {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// iconv's name for a Windows code page. Mac code pages that glibc lacks are read
// with the Windows code page of the same script, which shares their byte layout.
std::string iconvName(int codePage)
{
    switch (codePage) {
    case 943:
    case 10001:
        return "CP932";
    case 10002:
        return "CP950";
    case 10003:
        return "CP949";
    case 10008:
        return "CP936";
    case 54936:
        return "GB18030";
    case 1361:
        return "JOHAB";
    case 10000:
        return "MACINTOSH";
    case 10007:
        return "MAC-CYRILLIC";
    case 10029:
        return "MAC-CENTRALEUROPE";
    case 10079:
        return "MAC-IS";
    case 20127:
        return "ASCII";
    case 20932:
        return "EUC-JP";
    case 51949:
        return "EUC-KR";
    case 65001:
        return "UTF-8";
    default:
        if (codePage >= 28591 && codePage <= 28606)
            return "ISO-8859-" + std::to_string(codePage - 28590);
        return "CP" + std::to_string(codePage);
    }
}

bool isMultiByteCodePage(int codePage)
{
    switch (codePage) {
    case 932: case 936: case 943: case 949: case 950: case 1361: case 10001: case 10002:
    case 10003: case 10008: case 20932: case 51949: case 54936: case 65001:
        return true;
    default:
        return false;
    }
}

void appendUtf16Le(const char *bytes, std::size_t size, std::u16string &out)
{
    for (std::size_t i = 0; i + 1 < size; i += 2)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i])
                                            | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
}

using Table = std::array<char16_t, 256>;

std::unique_ptr<Table> buildTable(int codePage)
{
    auto table = std::make_unique<Table>();
    if (codePage == 42) {
        for (int b = 0; b < 256; ++b)
            (*table)[b] = static_cast<char16_t>(0xF000 + b);
        return table;
    }
    iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char outBytes[8];
        char *inPtr = &in;
        char *outPtr = outBytes;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof outBytes;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<std::size_t>(-1) || outPtr - outBytes != 2)
            // Windows gives the five bytes that 1252 leaves undefined the C1 control of
            // the same value.
            (*table)[b] = (b < 0x80 || (codePage == 1252 && b < 0xA0)) ? static_cast<char16_t>(b) : kReplacement;
        else
            (*table)[b] = static_cast<char16_t>(static_cast<unsigned char>(outBytes[0])
                                                | (static_cast<unsigned char>(outBytes[1]) << 8));
    }
    iconv_close(cd);
    return table;
}

// Windows code page numbers fit in 16 bits; anything else is damage.
constexpr int kMaxCodePage = 65535;

// Tables are immutable once built and shared by every reader in the process. Only code
// pages that decode get one (iconv knows a fixed, small set), and the numbers that were
// tried and failed are remembered in a bitmap: a document naming thousands of different
// code pages costs one failed lookup each and no memory beyond the bitmap.
struct TableCache
{
    std::mutex mutex;
    std::map<int, std::unique_ptr<Table>> tables;
    std::vector<bool> unknown = std::vector<bool>(kMaxCodePage + 1, false);
};

TableCache &tableCache()
{
    static TableCache cache;
    return cache;
}

// The table of a code page, or nullptr when it does not decode.
const Table *sharedTable(int codePage)
{
    if (codePage <= 0 || codePage > kMaxCodePage)
        return nullptr;
    TableCache &cache = tableCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (cache.unknown[static_cast<std::size_t>(codePage)])
        return nullptr;
    auto it = cache.tables.find(codePage);
    if (it != cache.tables.end())
        return it->second.get();
    std::unique_ptr<Table> table = buildTable(codePage);
    if (!table) {
        cache.unknown[static_cast<std::size_t>(codePage)] = true;
        return nullptr;
    }
    return cache.tables.emplace(codePage, std::move(table)).first->second.get();
}

} // namespace

int CodePageDecoder::supportedCodePage(int codePage)
{
    if (codePage == 42)
        return codePage;
    if (codePage > 0 && codePage <= kMaxCodePage && isMultiByteCodePage(codePage))
        return codePage;
    return sharedTable(codePage) ? codePage : kFallbackCodePage;
}

std::size_t CodePageDecoder::cachedTableCount()
{
    TableCache &cache = tableCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.tables.size();
}

CodePageDecoder::CodePageDecoder(int codePage)
    : codePage_(supportedCodePage(codePage))
{
    if (isMultiByteCodePage(codePage_)) {
        iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage_).c_str());
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_ = cd;
    }
    table_ = sharedTable(iconv_ ? kFallbackCodePage : codePage_);
    if (!table_)
        table_ = sharedTable(kFallbackCodePage);
    if (codePage_ == 42)
        asciiIsIdentity_ = false;
}

CodePageDecoder::~CodePageDecoder()
{
    if (iconv_)
        iconv_close(static_cast<iconv_t>(iconv_));
}

void CodePageDecoder::decode(const char *bytes, std::size_t size, std::u16string &out)
{
    if (!iconv_) {
        for (std::size_t i = 0; i < size; ++i)
            out.push_back(map(static_cast<unsigned char>(bytes[i])));
        return;
    }
    iconv_t cd = static_cast<iconv_t>(iconv_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *inPtr = const_cast<char *>(bytes);
    std::size_t inLeft = size;
    char buffer[1024];
    while (inLeft > 0) {
        char *outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        appendUtf16Le(buffer, static_cast<std::size_t>(outPtr - buffer), out);
        if (r != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // An invalid or incomplete sequence: one replacement for its first byte.
        out.push_back(kReplacement);
        ++inPtr;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
}

int CodePageDecoder::codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return 42;
    case 77: return 10000;
    case 78: return 10001;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return -1;
    }
}

} // namespace rtf
