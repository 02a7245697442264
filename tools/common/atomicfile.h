// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files the tools write are written whole under a temporary name beside the target
// and then renamed over it, so that a failed or interrupted write leaves the previous file.

#include <cstddef>
#include <string>

// Writes the bytes to strPath + ".tmp"; false (and no temporary left) when that fails.
bool WriteTemporary(const std::string& strPath, const void* pData, std::size_t nBytes);

// Renames strPath + ".tmp" over strPath (replacing it); false when that fails.
bool CommitTemporary(const std::string& strPath);

// Removes strPath + ".tmp" if it exists.
void DiscardTemporary(const std::string& strPath);

// Both steps: the file is replaced only when the whole of it could be written.
bool WriteFileReplacing(const std::string& strPath, const void* pData, std::size_t nBytes);
