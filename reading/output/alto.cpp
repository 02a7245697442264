// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/output/alto.h"

#include "reading/output/xmltext.h"

#include <algorithm>

namespace {

// Turns read pages into the text of an ALTO XML document. AltoBegin opens the document and its
// Layout, AppendAltoPage adds one page per call, and AltoEnd closes what AltoBegin left open, so
// the pieces must be joined in that order. Within a page the path runs from areas through the
// paragraphs, lines and words of GroupArea down to AppendString, which writes the characters and
// their candidates. Each level refers to the cells of its area by half-open index ranges, and
// boxes are united from those ranges.
std::string Confidence(double dConfidence)
{
    return FixedNumber(std::clamp(dConfidence, 0.0, 1.0), 4);
}

// No space is written at either end, so the caller puts its own between these attributes and its
// others.
std::string BoxAttributes(const OutputBox& box)
{
    return "HPOS=\"" + std::to_string(box.nLeft) + "\" VPOS=\"" + std::to_string(box.nTop) + "\" WIDTH=\"" +
           std::to_string(box.Width()) + "\" HEIGHT=\"" + std::to_string(box.Height()) + "\"";
}

// One object serves a whole page, and its counters do not restart at a new line or block. With the
// page number in each ID, the third String of page 2 is string_2_3, which no other page can
// repeat, as XML asks of IDs.
struct AltoIds
{
    std::string strPage;
    int nString = 0;
    int nGlyph = 0;
};

// One String of cells [nFirst, nEnd): the word's characters, its box and confidence, the
// candidates of a one-character String as ALTERNATIVE elements, and a Glyph per character.
void AppendString(const std::vector<OutputCell>& cells, std::size_t nFirst, std::size_t nEnd, AltoIds& ids,
                  std::string& out)
{
    out += "<String ID=\"string_" + ids.strPage + "_" + std::to_string(++ids.nString) + "\" CONTENT=\"";
    for (std::size_t i = nFirst; i < nEnd; ++i)
        AppendXmlCharacter(out, CellCode(cells[i]));
    out += "\" " + BoxAttributes(UnionBox(cells, nFirst, nEnd)) + " WC=\"" +
           Confidence(WordConfidence(cells, nFirst, nEnd)) + "\">";
    // An alternative replaces the content of the whole String, while candidates belong to a single
    // cell, so longer words show theirs only as Variants of each Glyph.
    if (nEnd - nFirst == 1)
        for (int k = 1; k < std::min(cells[nFirst].nCount, kOutputCandidates); ++k)
        {
            out += "<ALTERNATIVE>";
            AppendXmlCharacter(out, cells[nFirst].candidates[static_cast<std::size_t>(k)].wCode);
            out += "</ALTERNATIVE>";
        }
    for (std::size_t i = nFirst; i < nEnd; ++i)
    {
        const OutputCell& cell = cells[i];
        // GC and the VC values below come from this one array, so they are shares of the same
        // cell.
        const std::array<double, kOutputCandidates> shares = CandidateShares(cell);
        out += "<Glyph ID=\"glyph_" + ids.strPage + "_" + std::to_string(++ids.nGlyph) + "\" CONTENT=\"";
        AppendXmlCharacter(out, CellCode(cell));
        out += "\" GC=\"" + Confidence(shares[0]) + "\" " + BoxAttributes(cell.box);
        // With no second candidate there are no Variants to enclose, and the Glyph closes itself.
        if (cell.nCount < 2)
        {
            out += "/>";
            continue;
        }
        out += '>';
        // The smaller bound keeps k inside the array of shares even if nCount is larger. With
        // nCount 3 and room for that many, k takes 1 and 2.
        for (int k = 1; k < std::min(cell.nCount, kOutputCandidates); ++k)
        {
            out += "<Variant CONTENT=\"";
            AppendXmlCharacter(out, cell.candidates[static_cast<std::size_t>(k)].wCode);
            out += "\" VC=\"" + Confidence(shares[static_cast<std::size_t>(k)]) + "\"/>";
        }
        out += "</Glyph>";
    }
    out += "</String>";
}

} // namespace

std::string AltoBegin(const std::string& strImage)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<alto xmlns=\"http://www.loc.gov/standards/alto/ns-v4#\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xsi:schemaLocation=\"http://www.loc.gov/standards/alto/ns-v4# "
                      "http://www.loc.gov/standards/alto/v4/alto-4-4.xsd\">\n"
                      "<Description>\n"
                      "<MeasurementUnit>pixel</MeasurementUnit>\n";
    if (!strImage.empty())
    {
        out += "<sourceImageInformation><fileName>";
        AppendXmlText(out, strImage);
        out += "</fileName></sourceImageInformation>\n";
    }
    // Each Page names this ID in its PROCESSING attribute, so both must change together. The
    // sharpness is printed from its constant, which keeps the note in step with it. By the formula
    // given, two candidates at equal distance have a term of exp(0) = 1 each, hence 0.5 and 0.5.
    out += "<Processing ID=\"glyra\"><processingCategory>contentGeneration</processingCategory>"
           "<processingStepSettings>GC and VC: each candidate's share of its cell, exp(-" +
           FixedNumber(kConfidenceSharpness, 0) +
           " (d / dmin - 1)) over the sum of its cell's, d the squared distance; WC: the least GC of the String"
           "</processingStepSettings>"
           "<processingSoftware><softwareName>Glyra</softwareName></processingSoftware></Processing>\n"
           "</Description>\n"
           "<Layout>\n";
    return out;
}

void AppendAltoPage(const OutputPage& page, std::string& out)
{
    AltoIds ids;
    // Page numbers count from 0 in OutputPage and from 1 in the document: page 0 is written as
    // page_1.
    ids.strPage = std::to_string(page.nPageNumber + 1);
    // A negative size is written as 0. The page and its print space share this text, so the print
    // space covers the full page.
    const std::string strSize = "WIDTH=\"" + std::to_string(std::max(page.nWidth, 0)) + "\" HEIGHT=\"" +
                                std::to_string(std::max(page.nHeight, 0)) + "\"";
    out += "<Page ID=\"page_" + ids.strPage + "\" PHYSICAL_IMG_NR=\"" + ids.strPage + "\" PROCESSING=\"glyra\" " +
           strSize + ">\n";
    out += "<PrintSpace HPOS=\"0\" VPOS=\"0\" " + strSize + ">\n";
    // Declared outside the loop over areas, so block and line numbers run on through the page and
    // stay distinct.
    int nBlock = 0;
    int nLine = 0;
    for (const OutputArea& area : page.areas)
    {
        const std::vector<OutputCell>& cells = area.cells;
        // The attribute brings its own leading space, and horizontal areas leave it out.
        const char* pszDirection = area.bVertical ? " BASEDIRECTION=\"ttb\"" : "";
        for (const OutputParagraph& paragraph : GroupArea(area))
        {
            out += "<TextBlock ID=\"block_" + ids.strPage + "_" + std::to_string(++nBlock) + "\" " +
                   BoxAttributes(UnionBox(cells, paragraph.nFirst, paragraph.nEnd)) + pszDirection + ">\n";
            for (const OutputLine& line : paragraph.lines)
            {
                out += "<TextLine ID=\"line_" + ids.strPage + "_" + std::to_string(++nLine) + "\" " +
                       BoxAttributes(UnionBox(cells, line.nFirst, line.nEnd)) + ">";
                // The first cell alone decides how a word is written, so a word must hold at least
                // one cell. Two hanzi in one word give two Strings; a number of four digits gives
                // one String with four Glyphs.
                for (const OutputWord& word : line.words)
                {
                    // Chinese characters one String each; other words whole.
                    if (IsChineseCharacter(CellCode(cells[word.nFirst])))
                        for (std::size_t i = word.nFirst; i < word.nEnd; ++i)
                            AppendString(cells, i, i + 1, ids, out);
                    else
                        AppendString(cells, word.nFirst, word.nEnd, ids, out);
                    // A space after the line's last word gets no element: the next cell, read
                    // below, would lie outside the line.
                    if (cells[word.nEnd - 1].afterBreak == OutputBreak::Space && word.nEnd < line.nEnd)
                    {
                        // The space between the word and the next.
                        const OutputBox box = UnionBox(cells, word.nEnd - 1, word.nEnd + 1);
                        const OutputBox& left = cells[word.nEnd - 1].box;
                        const OutputBox& right = cells[word.nEnd].box;
                        // Starts as the box around both neighbours, which gives the space their
                        // joint extent across the line; only its ends along the line are set
                        // below.
                        OutputBox gap = box;
                        if (area.bVertical)
                        {
                            gap.nTop = left.nBottom;
                            gap.nBottom = std::max(right.nTop, left.nBottom);
                        }
                        else
                        {
                            // If the left cell ends at 40 and the right one starts at 52, the gap
                            // runs from 40 to 52. If the right one starts at 36, the maximum gives
                            // 40, so the gap's end never falls before its start.
                            gap.nLeft = left.nRight;
                            gap.nRight = std::max(right.nLeft, left.nRight);
                        }
                        out += "<SP " + BoxAttributes(gap) + "/>";
                    }
                }
                out += "</TextLine>\n";
            }
            out += "</TextBlock>\n";
        }
    }
    out += "</PrintSpace>\n</Page>\n";
}

// Joined directly to AltoBegin, without a page, this still gives well-formed XML with an empty
// Layout.
std::string AltoEnd()
{
    return "</Layout>\n</alto>\n";
}
