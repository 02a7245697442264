// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/common/atomicfile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

bool WriteTemporary(const std::string& strPath, const void* pData, std::size_t nBytes)
{
    const std::string strTemp = strPath + ".tmp";
    std::FILE* pFile = std::fopen(strTemp.c_str(), "wb");
    if (!pFile)
        return false;
    bool bOk = nBytes == 0 || std::fwrite(pData, 1, nBytes, pFile) == nBytes;
    bOk = (std::fclose(pFile) == 0) && bOk;
    if (!bOk)
        std::remove(strTemp.c_str());
    return bOk;
}

bool CommitTemporary(const std::string& strPath)
{
    // std::filesystem::rename replaces an existing target on every platform, so the old file
    // stays until the new one takes its name.
    std::error_code ec;
    std::filesystem::rename(strPath + ".tmp", strPath, ec);
    if (ec)
        DiscardTemporary(strPath);
    return !ec;
}

void DiscardTemporary(const std::string& strPath)
{
    std::error_code ec;
    std::filesystem::remove(strPath + ".tmp", ec);
}

bool WriteFileReplacing(const std::string& strPath, const void* pData, std::size_t nBytes)
{
    return WriteTemporary(strPath, pData, nBytes) && CommitTemporary(strPath);
}
