// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>

// Fills the 404 feature entries of a 64 x 64 glyph the slow, literal way.
void ReferenceFeatures(const std::uint8_t* pGlyph, float* pFeatures);
