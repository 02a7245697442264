// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/output/hocr.h"

#include "reading/output/xmltext.h"

#include <algorithm>
#include <cmath>

namespace {

// The confidence as hOCR asks for it: a percentage.
std::string Percent(double dConfidence)
{
    // The clamp comes before the scaling, so the result stays between 0 and 100: a share of 0.8808
    // becomes 88.08.
    return FixedNumber(std::clamp(dConfidence, 0.0, 1.0) * 100.0, 2);
}

// A candidate's cost as hOCR's alternatives give it: the negative log of its share, a share
// below 1e-9 counted as 1e-9 so that the cost stays a number.
std::string Cost(double dShare)
{
    // A share of 0.5 costs about 0.693. A share of 0, which CandidateShares gives to a candidate
    // without a distance beside others that have one, costs about 20.723 instead of infinity.
    return FixedNumber(-std::log(std::max(dShare, 1e-9)), 3);
}

// Left, top, right, bottom is the corner order that both bbox and x_bboxes take.
std::string BoxText(const OutputBox& box)
{
    return std::to_string(box.nLeft) + " " + std::to_string(box.nTop) + " " + std::to_string(box.nRight) + " " +
           std::to_string(box.nBottom);
}

// hOCR's image property is a delimited string of printable ASCII holding a path or URL: other
// bytes, the quote and the percent sign are written as %XX, as in a URL.
std::string ImagePath(const std::string& strImage)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : strImage)
    {
        // Where plain char is signed, bytes above 0x7F are negative; as unsigned they compare
        // correctly and give table indexes from 0 to 15.
        const unsigned char c = static_cast<unsigned char>(ch);
        // The percent sign is escaped too, so that a literal one in a name can't be mistaken for
        // the start of an escape. The UTF-8 bytes C3 A9 become %C3%A9, while a space stays as it
        // is.
        if (c < 0x20 || c > 0x7E || c == '"' || c == '%' || c == '\\')
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
        else
        {
            out += ch;
        }
    }
    return out;
}

// Writes one character with its box and the share of its chosen candidate. The shares are computed
// once here and serve both the confidence and the costs of the alternatives.
void AppendCharacter(const OutputCell& cell, std::string& out)
{
    const std::array<double, kOutputCandidates> shares = CandidateShares(cell);
    out += "<span class=\"ocrx_cinfo\" title=\"x_bboxes ";
    out += BoxText(cell.box);
    out += "; x_confs ";
    // Without candidates all shares are 0, so the confidence is 0 as well.
    out += Percent(shares[0]);
    out += "\">";
    // With one candidate there is nothing to choose between, and with none CellCode supplies
    // U+FFFD; both are written as plain text.
    if (cell.nCount < 2)
    {
        AppendXmlCharacter(out, CellCode(cell));
    }
    else
    {
        out += "<span class=\"alternatives\">";
        for (int k = 0; k < std::min(cell.nCount, kOutputCandidates); ++k)
        {
            // Candidate 0 is the chosen reading and goes into ins; the others go into del, so the
            // markup itself tells the accepted text from the rejected.
            const char* pszTag = k == 0 ? "ins" : "del";
            out += '<';
            out += pszTag;
            out += " class=\"alt\" title=\"nlp ";
            out += Cost(shares[static_cast<std::size_t>(k)]);
            out += "\">";
            AppendXmlCharacter(out, cell.candidates[static_cast<std::size_t>(k)].wCode);
            out += "</";
            out += pszTag;
            out += '>';
        }
        out += "</span>";
    }
    out += "</span>";
}

} // namespace

std::string HocrBegin(int nPages)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"\n"
                      "    \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"zh\" lang=\"zh\">\n"
                      "<head>\n"
                      "<title></title>\n"
                      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>\n"
                      "<meta name=\"ocr-system\" content=\"Glyra\"/>\n"
                      "<meta name=\"ocr-capabilities\" content=\"ocr_page ocr_carea ocr_par ocr_line ocrx_word "
                      "ocrx_cinfo ocrp_lang ocrp_nlp ocrp_wconf\"/>\n";
    // A count of 0 or less leaves the element out, for a caller that does not know the number of
    // pages when it writes the head.
    if (nPages > 0)
        out += "<meta name=\"ocr-number-of-pages\" content=\"" + std::to_string(nPages) + "\"/>\n";
    out += "</head>\n<body>\n";
    return out;
}

// Walks areas, paragraphs, lines and words, opening and closing one element at each level, with
// the index ranges of GroupArea deciding which cells go where. HocrBegin must have been written
// before and HocrEnd after the last page.
void AppendHocrPage(const OutputPage& page, std::string& out)
{
    // Ids count pages from 1 but ppageno counts from 0: page number 0 gives id page_1 and ppageno
    // 0.
    const std::string strPage = std::to_string(page.nPageNumber + 1);
    out += "<div class=\"ocr_page\" id=\"page_" + strPage + "\" title=\"image &quot;";
    // The path is percent-encoded first and escaped for XML second. A quote in the name is then
    // already %22 and can't end the quoted value early.
    AppendXmlText(out, ImagePath(page.strImage));
    out += "&quot;; bbox 0 0 " + std::to_string(std::max(page.nWidth, 0)) + " " +
           std::to_string(std::max(page.nHeight, 0)) + "; ppageno " + std::to_string(page.nPageNumber);
    // Resolution is written only when both axes are known, since scan_res takes two numbers.
    if (page.dDpiX > 0.0 && page.dDpiY > 0.0)
        out += "; scan_res " + std::to_string(std::lround(page.dDpiX)) + " " + std::to_string(std::lround(page.dDpiY));
    out += "\">\n";
    // The counters run on across the areas of the page. Together with the page number in each id,
    // this keeps ids distinct as long as page numbers differ.
    int nBlock = 0;
    int nPar = 0;
    int nLine = 0;
    int nWord = 0;
    for (const OutputArea& area : page.areas)
    {
        // An empty area is skipped before its number is taken, so block numbers have no gaps.
        if (area.cells.empty())
            continue;
        out += "<div class=\"ocr_carea\" id=\"block_" + strPage + "_" + std::to_string(++nBlock) + "\" title=\"bbox " +
               BoxText(UnionBox(area.cells, 0, area.cells.size())) + "\"";
        // Columns read from the right: the writing mode CSS gives vertical Chinese.
        if (area.bVertical)
            out += " style=\"writing-mode: vertical-rl\"";
        out += ">\n";
        for (const OutputParagraph& paragraph : GroupArea(area))
        {
            out += "<p class=\"ocr_par\" id=\"par_" + strPage + "_" + std::to_string(++nPar) + "\" title=\"bbox " +
                   BoxText(UnionBox(area.cells, paragraph.nFirst, paragraph.nEnd)) + "\">\n";
            for (const OutputLine& line : paragraph.lines)
            {
                out += "<span class=\"ocr_line\" id=\"line_" + strPage + "_" + std::to_string(++nLine) +
                       "\" title=\"bbox " + BoxText(UnionBox(area.cells, line.nFirst, line.nEnd)) + "\">";
                // GroupArea makes no empty word, so the index word.nEnd - 1 below is valid. The
                // test against line.nEnd keeps a space from being added after a line's last word.
                for (const OutputWord& word : line.words)
                {
                    out += "<span class=\"ocrx_word\" id=\"word_" + strPage + "_" + std::to_string(++nWord) +
                           "\" title=\"bbox " + BoxText(UnionBox(area.cells, word.nFirst, word.nEnd)) + "; x_wconf " +
                           Percent(WordConfidence(area.cells, word.nFirst, word.nEnd)) + "\">";
                    for (std::size_t i = word.nFirst; i < word.nEnd; ++i)
                        AppendCharacter(area.cells[i], out);
                    out += "</span>";
                    // A word space is a space in the text; Chinese beside Latin has none.
                    if (area.cells[word.nEnd - 1].afterBreak == OutputBreak::Space && word.nEnd < line.nEnd)
                        out += ' ';
                }
                out += "</span>\n";
            }
            out += "</p>\n";
        }
        out += "</div>\n";
    }
    out += "</div>\n";
}

// Closes the body and html elements that HocrBegin opened.
std::string HocrEnd()
{
    return "</body>\n</html>\n";
}
