// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/output/outputfile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

COutputFile::~COutputFile()
{
    // An output that was committed has no temporary name left, so nothing is removed then.
    Discard();
}

bool COutputFile::Open(const std::string& strPath)
{
    // Opening again drops an output still in progress, before its path and error state are
    // overwritten.
    Discard();
    m_strPath = strPath;
    m_strError.clear();
    m_bFailed = false;
    if (IsStandardOutput(strPath))
    {
        m_pFile = stdout;
        return true;
    }
    std::error_code error;
    // The overload with an error code doesn't throw; a target that does not exist yet is simply
    // not a folder.
    if (fs::is_directory(fs::path(strPath), error))
    {
        m_strError = "cannot write '" + strPath + "': it is a folder";
        m_bFailed = true;
        return false;
    }
    // A name of its own beside the target, so that the rename stays on one file system and two
    // runs writing the same target never share a temporary file.
    std::random_device device;
    std::mt19937_64 random(device() ^
                           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // Only a name already taken is worth another try; another error, such as a missing folder,
    // ends the loop at once.
    for (int nTry = 0; nTry < 16 && m_pFile == nullptr; ++nTry)
    {
        m_strTemp = strPath + "." + std::to_string(random() % 1000000000u) + ".tmp";
        // "x": never an existing file.
        m_pFile = std::fopen(m_strTemp.c_str(), "wbx");
        if (m_pFile == nullptr && errno != EEXIST)
            break;
    }
    if (m_pFile == nullptr)
    {
        // errno is copied before other calls can change it. The name is cleared because the last
        // one tried may belong to another file, which Discard would otherwise remove.
        const int nErrno = errno;
        m_strTemp.clear();
        Fail("cannot write", nErrno);
        return false;
    }
    return true;
}

bool COutputFile::Write(std::string_view bytes)
{
    return Write(bytes.data(), bytes.size());
}

bool COutputFile::Write(const void* pData, std::size_t nBytes)
{
    if (m_pFile == nullptr || m_bFailed)
        return false;
    // Zero bytes count as success without touching pData.
    if (nBytes > 0 && std::fwrite(pData, 1, nBytes, m_pFile) != nBytes)
    {
        Fail("cannot write", errno);
        return false;
    }
    return true;
}

bool COutputFile::WriteByPath(const std::function<bool(const std::string& strPath, std::string& strError)>& write)
{
    // An empty temporary name means standard output, which has no path to hand over. A position
    // other than 0 means bytes were already written.
    if (m_pFile == nullptr || m_bFailed || m_strTemp.empty() || std::ftell(m_pFile) != 0)
        return false;
    // The file is closed but stays on disk, which keeps its name reserved while the callback
    // writes to that path.
    std::fclose(m_pFile);
    m_pFile = nullptr;
    m_bWrittenByPath = true;
    std::string strError;
    if (!write(m_strTemp, strError))
    {
        // The temporary name is kept, so that Commit or Discard can still remove what the callback
        // left behind.
        m_bFailed = true;
        m_strError = "cannot write '" + m_strPath + "': " + strError;
        return false;
    }
    return true;
}

bool COutputFile::Commit()
{
    // The file is already closed here, so only the rename is left to do. This test must come
    // before the null check below, which would report failure.
    if (m_bWrittenByPath)
    {
        m_bWrittenByPath = false;
        if (m_bFailed)
        {
            Discard();
            return false;
        }
        std::error_code error;
        fs::rename(fs::path(m_strTemp), fs::path(m_strPath), error);
        if (error)
        {
            m_strError = "cannot write '" + m_strPath + "': " + error.message();
            m_bFailed = true;
            Discard();
            return false;
        }
        // After the rename no temporary file exists; the empty name keeps Discard from looking for
        // one.
        m_strTemp.clear();
        return true;
    }
    if (m_pFile == nullptr)
        return false;
    // Standard output is flushed but not closed, as the rest of the process may still use it.
    if (m_strTemp.empty())
    {
        const bool bFlushed = std::fflush(m_pFile) == 0;
        if (!bFlushed && !m_bFailed)
            Fail("cannot write", errno);
        m_pFile = nullptr;
        return bFlushed && !m_bFailed;
    }
    // The close flushes what the buffer still holds: a full disk shows here for small files.
    const bool bFlushed = std::fflush(m_pFile) == 0;
    // Each errno is saved right after its call, so that the message names the first step that
    // failed.
    const int nFlushErrno = errno;
    const bool bClosed = std::fclose(m_pFile) == 0;
    const int nCloseErrno = errno;
    m_pFile = nullptr;
    if (!m_bFailed && (!bFlushed || !bClosed))
        Fail("cannot write", bFlushed ? nCloseErrno : nFlushErrno);
    // This also catches a write that failed earlier. The file is closed by now and m_pFile is
    // null, so Discard only removes it.
    if (m_bFailed)
    {
        Discard();
        return false;
    }
    std::error_code error;
    fs::rename(fs::path(m_strTemp), fs::path(m_strPath), error);
    if (error)
    {
        m_strError = "cannot write '" + m_strPath + "': " + error.message();
        m_bFailed = true;
        Discard();
        return false;
    }
    m_strTemp.clear();
    return true;
}

void COutputFile::Discard()
{
    m_bWrittenByPath = false;
    // Closing comes before removal, as Windows does not normally remove a file that is still open.
    // Standard output, with its empty name, is left open.
    if (m_pFile != nullptr && !m_strTemp.empty())
        std::fclose(m_pFile);
    m_pFile = nullptr;
    if (!m_strTemp.empty())
    {
        std::error_code error;
        fs::remove(fs::path(m_strTemp), error);
        m_strTemp.clear();
    }
}

void COutputFile::Fail(const char* pszWhat, int nErrno)
{
    m_bFailed = true;
    m_strError = std::string(pszWhat) + " '" + m_strPath + "': " + std::strerror(nErrno);
}
