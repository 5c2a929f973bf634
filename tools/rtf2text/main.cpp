// rtf2text FILE: prints the plain text of an RTF file as UTF-8 with LF line breaks.
#include "components/rtf/rtfreader.h"
#include "components/rtf/utf8.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The file's bytes: mapped when it is a regular file (no copy; pages are read as the
// reader reaches them, so a document that ends early leaves the rest of a huge file
// unread), else read.
class InputFile
{
public:
    // Only a mapping needs releasing here; the descriptor is already closed when open() returns.
    ~InputFile()
    {
        if (mapped_)
            munmap(mapped_, size_);
    }

    bool open(const char *path)
    {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        // mmap() refuses a length of 0, so an empty file goes to the read loop, as do pipes and
        // devices, whose size says nothing about their content.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            size_ = static_cast<std::size_t>(st.st_size);
            void *p = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                madvise(p, size_, MADV_SEQUENTIAL);
                mapped_ = p;
                ::close(fd);
                // A mapping stays valid after its descriptor is closed.
                return true;
            }
        }
        // Also reached when mapping fails, so a regular file that cannot be mapped is still read.
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // close() may change errno, and main() prints the reason from it.
                const int error = errno;
                ::close(fd);
                errno = error;
                return false;
            }
            copy_.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return true;
    }

    // The view points into this object and is valid only while it lives.
    std::string_view data() const
    {
        // size_ may be set although mapping failed, so the choice rests on mapped_ alone.
        return mapped_ ? std::string_view(static_cast<const char *>(mapped_), size_) : std::string_view(copy_);
    }

private:
    void *mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string copy_;
};

// UTF-8 to standard output through a fixed buffer.
class Output
{
public:
    bool put(std::uint32_t c)
    {
        // A code point takes at most 4 bytes in UTF-8. The buffer holds 65536, so it is emptied
        // once more than 65532 are used, and the encoder has room without checking.
        if (used_ + 4 > sizeof buffer_ && !flush())
            return false;
        char *p = rtf::encodeUtf8(c, buffer_ + used_);
        used_ = static_cast<std::size_t>(p - buffer_);
        return true;
    }

    // write() may take only part of the bytes, so it is repeated from where it stopped. There is
    // no flush on destruction: the caller must end with this call or lose what is still buffered.
    bool flush()
    {
        std::size_t done = 0;
        while (done < used_) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer_ + done, used_ - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        used_ = 0;
        return true;
    }

private:
    char buffer_[1 << 16];
    std::size_t used_ = 0;
};

bool writeText(const std::u16string &text)
{
    Output out;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        // Drops the CR of a CR LF pair and lets the LF follow, so "a\r\nb" comes out as "a\nb". A
        // CR without an LF behind it is not dropped here.
        if (text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            continue;
        if (!out.put(rtf::codePointAt(text, i)))
            return false;
    }
    // Text that is not empty gets a final line break; an empty document prints nothing at all.
    if (size > 0 && !out.put('\n'))
        return false;
    return out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    // Exit status 2 means wrong usage, 1 a failure to read, convert or write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: rtf2text FILE\n");
        return 2;
    }
    InputFile file;
    if (!file.open(argv[1])) {
        std::fprintf(stderr, "rtf2text: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const rtf::ReadResult result = rtf::read(file.data(), rtf::ReadMode::PlainText);
    if (!result.ok) {
        std::fprintf(stderr, "rtf2text: %s: %s\n", argv[1], result.error.c_str());
        return 1;
    }
    if (!writeText(result.document.text)) {
        std::fprintf(stderr, "rtf2text: cannot write the text: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
