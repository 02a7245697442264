// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An output file written whole or not at all: the bytes go to a temporary file beside the
// target, which takes the target's name only when every write, the flush and the close went
// well, so that a failed output (a full disk) never leaves a truncated file in place of an old
// one. "-" is the standard output, written straight through.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

class COutputFile
{
public:
    COutputFile() = default;
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;
    // Removes the temporary file of an output that was not committed.
    ~COutputFile();

    // Starts the output to strPath. False, with Error() telling why, when the path is a folder
    // or no temporary file can be made beside it.
    bool Open(const std::string& strPath);

    // Appends bytes; false once a write has failed (the later ones are not tried).
    bool Write(std::string_view bytes);
    bool Write(const void* pData, std::size_t nBytes);

    // Lets write produce the whole output at the temporary file's path instead of writing
    // through this object (for a library that writes files itself); write returns false, with
    // strError, when it failed. Only before any Write, and not for the standard output.
    bool WriteByPath(const std::function<bool(const std::string& strPath, std::string& strError)>& write);
    bool IsStandardOutputFile() const { return m_pFile == stdout; }

    // Flushes and closes the temporary file and renames it over the target (flushes the
    // standard output). False, with Error(), when any step or an earlier write failed; the
    // target is then as it was.
    bool Commit();

    // Removes the temporary file; the target stays as it was.
    void Discard();

    bool IsOpen() const { return m_pFile != nullptr; }
    // What went wrong, with the file's name: "cannot write 'out.pdf': No space left on device".
    const std::string& Error() const { return m_strError; }

private:
    void Fail(const char* pszWhat, int nErrno);

    std::string m_strPath;
    std::string m_strTemp; // empty for the standard output
    std::FILE* m_pFile = nullptr;
    bool m_bFailed = false;
    bool m_bWrittenByPath = false; // the temporary file was written by WriteByPath, and is closed
    std::string m_strError;
};

// Whether an output path names the standard output.
inline bool IsStandardOutput(const std::string& strPath)
{
    return strPath == "-";
}
