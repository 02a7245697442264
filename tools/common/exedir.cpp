// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/exedir.h"

#include <iterator>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

// Asks the platform for the path of the running program first and falls back on argv[0] only when
// that yields nothing. Each filesystem call reports failure through the error code, so an attempt
// that fails leads on to the next one.
std::filesystem::path ExecutableDirectory(const char* pszArgv0)
{
    std::error_code error;
#if defined(__linux__)
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.parent_path();
#elif defined(_WIN32)
    wchar_t szPath[32768];
    // A length equal to the buffer size means the path was cut short, so it is not used.
    const DWORD nLength = GetModuleFileNameW(nullptr, szPath, static_cast<DWORD>(std::size(szPath)));
    if (nLength > 0 && nLength < std::size(szPath))
    {
        const std::filesystem::path self = std::filesystem::canonical(std::filesystem::path(szPath), error);
        if (!error)
            return self.parent_path();
    }
#endif
    const std::filesystem::path invoked = std::filesystem::canonical(pszArgv0 ? pszArgv0 : "", error);
    if (!error)
        return invoked.parent_path();
    // canonical fails for a path that does not exist, such as a bare command name found through
    // PATH; absolute needs no existing file.
    return std::filesystem::absolute(pszArgv0 ? pszArgv0 : ".", error).parent_path();
}
