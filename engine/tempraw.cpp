// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/tempraw.h"

// Unbuffered system calls: stdio would allocate a buffer for every recognition.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

bool WriteTempRawFile(const std::uint8_t* pBytes, std::size_t nBytes)
{
    const int fd = _open("temp.raw", _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return false;
    const bool bOk = _write(fd, pBytes, static_cast<unsigned>(nBytes)) == static_cast<int>(nBytes);
    return _close(fd) == 0 && bOk;
}
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool WriteTempRawFile(const std::uint8_t* pBytes, std::size_t nBytes)
{
    // Overwritten in place and cut to length afterwards, never truncated to zero first:
    // ext4 flushes a file that is truncated and rewritten when it is closed, which cost
    // milliseconds on every click. The file ends up holding exactly these bytes either way.
    const int fd = ::open("temp.raw", O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::size_t nDone = 0;
    while (nDone < nBytes)
    {
        const ssize_t n = ::write(fd, pBytes + nDone, nBytes - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nDone += static_cast<std::size_t>(n);
    }
    struct stat st;
    bool bOk = nDone == nBytes && ::fstat(fd, &st) == 0;
    if (bOk && st.st_size > static_cast<off_t>(nBytes))
        bOk = ::ftruncate(fd, static_cast<off_t>(nBytes)) == 0;
    return ::close(fd) == 0 && bOk;
}
#endif
