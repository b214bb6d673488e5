#pragma once

#include <sys/resource.h>

namespace sorvan::testing {

// Lowers the largest file this process may write, as a full disk stops a write part-way: a
// write past the limit fails with EFBIG (SIGXFSZ is ignored meanwhile). Restores both when it
// goes. Writes of other threads meet the limit too, so a test holds it only around the save.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

} // namespace sorvan::testing
