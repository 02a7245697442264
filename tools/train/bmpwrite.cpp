// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/train/bmpwrite.h"

#include "tools/common/atomicfile.h"

#include <cstdint>
#include <vector>

// Encodes the whole bitmap in memory first, so WriteFileReplacing gets complete bytes; its result
// is returned.
bool WriteBmpFile(const std::string& strPath, const PageBitmap& bitmap)
{
    const std::vector<std::uint8_t> vec = EncodeBmp(bitmap);
    return WriteFileReplacing(strPath, vec.data(), vec.size());
}
