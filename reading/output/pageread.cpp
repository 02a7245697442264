// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/output/pageread.h"

#include "reading/readpage.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Derives from a page's cells what the output formats share: the text, the confidences, and the
// nesting of paragraphs, lines and words. The nesting is given as index ranges into the area's
// cells, so it holds only while that list is unchanged, and the same ranges can be passed on to
// get a word's confidence or the box around a group. Cell and word confidences both rest on the
// candidate shares. The plain text skips the nesting and follows the cells' breaks directly. No
// state is kept between calls.
std::uint16_t CellCode(const OutputCell& cell)
{
    return cell.nCount > 0 ? cell.candidates[0].wCode : kOutputReplacement;
}

std::array<double, kOutputCandidates> CandidateShares(const OutputCell& cell)
{
    std::array<double, kOutputCandidates> shares{};
    // The count is limited to the array's size, so that a wrong one can't lead past its end.
    const int nCount = std::clamp(cell.nCount, 0, kOutputCandidates);
    if (nCount == 0)
        return shares;
    // A distance that is not a finite number (none measured, or a damaged one) counts as none.
    const auto finite = [&](int k) {
        const double d = cell.candidates[static_cast<std::size_t>(k)].fDistance;
        return std::isfinite(d) && d >= 0.0;
    };
    double dMin = std::numeric_limits<double>::infinity();
    for (int k = 0; k < nCount; ++k)
        if (finite(k))
            dMin = std::min(dMin, static_cast<double>(cell.candidates[static_cast<std::size_t>(k)].fDistance));
    // No candidate has a usable distance, so nothing ranks them: four candidates get 0.25 each.
    if (!std::isfinite(dMin))
    {
        shares.fill(0.0);
        for (int k = 0; k < nCount; ++k)
            shares[static_cast<std::size_t>(k)] = 1.0 / nCount;
        return shares;
    }
    // A glyph that matches a prototype exactly: the distance 0 gives every other candidate 0,
    // and a tiny floor keeps the ratio defined.
    dMin = std::max(dMin, std::numeric_limits<double>::min());
    double dSum = 0.0;
    for (int k = 0; k < nCount; ++k)
    {
        // The share stays at its initial 0, and the candidate adds nothing to the sum.
        if (!finite(k))
            continue;
        // Distances of 100 and 105 give ratios of 1 and 1.05, so weights of 1 and exp(-2), about
        // 0.135. Divided by their sum, the shares are about 0.881 and 0.119.
        const double dRatio = static_cast<double>(cell.candidates[static_cast<std::size_t>(k)].fDistance) / dMin;
        // The nearest gives exp(0) = 1, so the sum is at least 1 and never 0.
        shares[static_cast<std::size_t>(k)] = std::exp(-kConfidenceSharpness * (dRatio - 1.0));
        dSum += shares[static_cast<std::size_t>(k)];
    }
    for (double& dShare : shares)
        dShare /= dSum;
    return shares;
}

double CellConfidence(const OutputCell& cell)
{
    return CandidateShares(cell)[0];
}

double WordConfidence(const std::vector<OutputCell>& cells, std::size_t nFirst, std::size_t nEnd)
{
    // The search starts from 1, the highest possible share. A single unrecognized cell brings the
    // whole word to 0.
    double dLeast = 1.0;
    for (std::size_t i = nFirst; i < nEnd && i < cells.size(); ++i)
        dLeast = std::min(dLeast, CellConfidence(cells[i]));
    // An empty range gives 0 rather than the untouched starting value of 1.
    return nEnd > nFirst ? dLeast : 0.0;
}

bool IsChineseCharacter(std::uint16_t wCode)
{
    return (wCode >= 0x2E80 && wCode <= 0x2FDF) || // radicals
           (wCode >= 0x3000 && wCode <= 0x303F) || // CJK symbols and punctuation
           (wCode >= 0x31C0 && wCode <= 0x31EF) || // strokes
           (wCode >= 0x3400 && wCode <= 0x4DBF) || // extension A
           (wCode >= 0x4E00 && wCode <= 0x9FFF) || // unified ideographs
           (wCode >= 0xF900 && wCode <= 0xFAFF) || // compatibility ideographs
           (wCode >= 0xFE10 && wCode <= 0xFE1F) || // vertical forms
           (wCode >= 0xFE30 && wCode <= 0xFE4F) || // compatibility forms
           (wCode >= 0xFF00 && wCode <= 0xFFEF) || // full-width forms
           wCode == kOutputReplacement;
}

// Makes one pass over the cells, closing a word, then its line, then its paragraph as the breaks
// demand. The cells 中文AB without breaks give one paragraph and one line, both [0, 4), with the
// words [0, 2) and [2, 4).
std::vector<OutputParagraph> GroupArea(const OutputArea& area)
{
    std::vector<OutputParagraph> paragraphs;
    const std::vector<OutputCell>& cells = area.cells;
    std::size_t nWordStart = 0;
    std::size_t nLineStart = 0;
    std::size_t nParStart = 0;
    OutputParagraph paragraph;
    OutputLine line;
    for (std::size_t i = 0; i < cells.size(); ++i)
    {
        // The last cell counts as a paragraph end whatever its own break says, so no open word or
        // line is lost. It also keeps the look at cells[i + 1] below within the list, since that
        // is read only for a break of None.
        const OutputBreak afterBreak = i + 1 == cells.size() ? OutputBreak::Paragraph : cells[i].afterBreak;
        const bool bScriptChange = afterBreak == OutputBreak::None &&
                                   IsChineseCharacter(CellCode(cells[i])) != IsChineseCharacter(CellCode(cells[i + 1]));
        if (afterBreak != OutputBreak::None || bScriptChange)
        {
            line.words.push_back({nWordStart, i + 1});
            nWordStart = i + 1;
        }
        // The word was closed just above, so it belongs to this line. A paragraph end closes the
        // line first for the same reason.
        if (afterBreak == OutputBreak::Line || afterBreak == OutputBreak::Paragraph)
        {
            line.nFirst = nLineStart;
            line.nEnd = i + 1;
            paragraph.lines.push_back(std::move(line));
            // A moved-from line has no guaranteed contents, so a fresh one is assigned before the
            // next words are added.
            line = OutputLine();
            nLineStart = i + 1;
        }
        if (afterBreak == OutputBreak::Paragraph)
        {
            paragraph.nFirst = nParStart;
            paragraph.nEnd = i + 1;
            paragraphs.push_back(std::move(paragraph));
            paragraph = OutputParagraph();
            nParStart = i + 1;
        }
    }
    return paragraphs;
}

OutputBox UnionBox(const std::vector<OutputCell>& cells, std::size_t nFirst, std::size_t nEnd)
{
    nEnd = std::min(nEnd, cells.size());
    if (nFirst >= nEnd)
        return OutputBox();
    // Starting from the first cell's box, not from zeros, keeps the left and top edges from being
    // pulled to 0.
    OutputBox box = cells[nFirst].box;
    for (std::size_t i = nFirst + 1; i < nEnd; ++i)
    {
        box.nLeft = std::min(box.nLeft, cells[i].box.nLeft);
        box.nTop = std::min(box.nTop, cells[i].box.nTop);
        box.nRight = std::max(box.nRight, cells[i].box.nRight);
        box.nBottom = std::max(box.nBottom, cells[i].box.nBottom);
    }
    return box;
}

void AppendPageText(const OutputPage& page, std::string& out)
{
    for (const OutputArea& area : page.areas)
    {
        for (const OutputCell& cell : area.cells)
        {
            // A cell without candidates still writes U+FFFD, so its place in the text stays
            // visible.
            AppendUtf8(out, CellCode(cell));
            switch (cell.afterBreak)
            {
            case OutputBreak::None: break;
            case OutputBreak::Space: out += ' '; break;
            case OutputBreak::Line: out += '\n'; break;
            case OutputBreak::Paragraph: out += "\n\n"; break;
            }
        }
        out += '\n';
    }
}
