#pragma once

#include <sys/resource.h>

// While it lives, no file of this process may grow beyond a size: writes past it fail as
// they do on a full disk (EFBIG instead of ENOSPC), also for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isValid() const { return m_valid; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_valid = false;
};
