#pragma once
// One positioned read of a file of outside data, whole: short reads and interruptions are
// retried, and what the file does not hold (it ends early, or cannot be read) reads as zeros.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace station {

// True when all n bytes came from the file.
inline bool readFullyAt(int fd, std::int64_t at, std::uint8_t* out, std::size_t n) {
    std::size_t got = 0;
    while (fd >= 0 && got < n) {
        const ssize_t r = ::pread(fd, out + got, n - got, static_cast<off_t>(at + static_cast<std::int64_t>(got)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    std::fill(out + got, out + n, std::uint8_t{0});
    return got == n;
}

}  // namespace station
