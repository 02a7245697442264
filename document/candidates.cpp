// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/candidates.h"

#include <QByteArray>
#include <QTextCharFormat>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

// Little-endian: the character the memory belongs to, then per candidate its code and the
// bits of its distance.
constexpr qsizetype kHeadBytes = 2;
// Two bytes of code and four of distance, so three candidates take 2 + 18 = 20 bytes and a full
// ten take 62.
constexpr qsizetype kSlotBytes = 6;

void Put16(QByteArray& data, std::uint16_t wValue)
{
    data.append(static_cast<char>(wValue & 0xFF));
    data.append(static_cast<char>(wValue >> 8));
}

std::uint16_t Get16(const QByteArray& data, qsizetype nAt)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[nAt]) |
                                      (static_cast<unsigned char>(data[nAt + 1]) << 8));
}

} // namespace

void SetRememberedCandidates(QTextCharFormat& format, std::uint16_t wCode, const CRememberedCandidates& candidates)
{
    // Keeps a count outside 0 to kSlots from reading past the fixed arrays.
    const int nCount = std::clamp(candidates.nCount, 0, CRememberedCandidates::kSlots);
    if (nCount == 0)
    {
        format.clearProperty(kRememberedCandidatesProperty);
        return;
    }
    QByteArray data;
    data.reserve(kHeadBytes + kSlotBytes * nCount);
    Put16(data, wCode);
    for (int i = 0; i < nCount; ++i)
    {
        std::uint32_t dwBits = 0;
        // Copies the float's bits as they are, so the distance comes back exactly, without
        // rounding through text.
        std::memcpy(&dwBits, &candidates.distances[static_cast<std::size_t>(i)], sizeof dwBits);
        Put16(data, candidates.codes[static_cast<std::size_t>(i)]);
        Put16(data, static_cast<std::uint16_t>(dwBits & 0xFFFF));
        Put16(data, static_cast<std::uint16_t>(dwBits >> 16));
    }
    format.setProperty(kRememberedCandidatesProperty, data);
}

bool GetRememberedCandidates(const QTextCharFormat& format, std::uint16_t wCode, CRememberedCandidates& candidates)
{
    // Cleared before the checks, so after a false return the caller holds an empty set and not an
    // older one.
    candidates = CRememberedCandidates{};
    const QVariant value = format.property(kRememberedCandidatesProperty);
    if (value.typeId() != QMetaType::QByteArray)
        return false;
    const QByteArray data = value.toByteArray();
    const qsizetype nSlots = (data.size() - kHeadBytes) / kSlotBytes;
    // Takes one to kSlots whole slots after the head: 20 bytes pass, 21 do not. This must come
    // before Get16, which does not check its position.
    if (data.size() < kHeadBytes + kSlotBytes || (data.size() - kHeadBytes) % kSlotBytes != 0 ||
        nSlots > CRememberedCandidates::kSlots)
        return false;
    if (Get16(data, 0) != wCode)
        return false;
    for (qsizetype i = 0; i < nSlots; ++i)
    {
        const qsizetype nAt = kHeadBytes + kSlotBytes * i;
        // The low half of the distance comes first, as SetRememberedCandidates writes it; both
        // must change together.
        const std::uint32_t dwBits = Get16(data, nAt + 2) | (static_cast<std::uint32_t>(Get16(data, nAt + 4)) << 16);
        candidates.codes[static_cast<std::size_t>(i)] = Get16(data, nAt);
        std::memcpy(&candidates.distances[static_cast<std::size_t>(i)], &dwBits, sizeof dwBits);
    }
    candidates.nCount = static_cast<int>(nSlots);
    return true;
}
