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
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool WriteTempRawFile(const std::uint8_t* pBytes, std::size_t nBytes)
{
    const int fd = ::open("temp.raw", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::size_t nDone = 0;
    while (nDone < nBytes) {
        const ssize_t n = ::write(fd, pBytes + nDone, nBytes - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nDone += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0 && nDone == nBytes;
}
#endif
