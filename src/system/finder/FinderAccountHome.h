#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace sorvan {

// One user-database read for the current account into the caller's buffer: the C library's
// return code (0, ERANGE for a buffer too small, or another errno) and, on 0, the home
// folder the record names (absent when the record has none).
struct AccountRecordRead {
    int code = 0;
    std::optional<QString> home;
};
using AccountRecordReader = std::function<AccountRecordRead(std::vector<char>& buffer)>;

// The largest buffer the lookup grows to: a record that still does not fit is reported as
// an error instead of growing the buffer without end.
inline constexpr std::size_t accountRecordBufferCap = std::size_t{1} << 20;

// The account's home folder as a clean absolute path, or none when the user database has
// none for the account or cannot be read (logged once per call with the error's diagnostic
// text, the path kept private).
// The buffer starts at `initialSize` (at least 4096) and doubles while the record does not
// fit, up to accountRecordBufferCap.
std::optional<QString> resolveAccountHome(const AccountRecordReader& read, long initialSize);
// The same over the C library for the running process's account.
std::optional<QString> resolveFinderAccountHome();
// The result of resolveFinderAccountHome(), looked up on first use and then kept for the rest
// of the process, a failure included.
const std::optional<QString>& finderAccountHome();

} // namespace sorvan
