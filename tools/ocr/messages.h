// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Messages both modes of glyra-ocr give.

#include <cstdint>
#include <string>

// A --charset mask under which the model in strModelDir ranks nothing: a usage error, since
// every square would come out without a candidate.
inline std::string CharsetSelectsNothing(std::uint16_t wMask, const std::string& strModelDir)
{
    return "--charset " + std::to_string(wMask) + " selects no prototype of the model in '" + strModelDir + "'";
}
