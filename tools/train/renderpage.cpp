// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-render-page: sets a UTF-8 text in a grid from one font and writes the page as a BMP
// (1, 8 or 24 bits, clean or degraded like a scan) and the squares around its characters in
// the batch format of glyra-ocr (X, Y and side, tab-separated, one character a line), with
// the character itself as a fourth column that glyra-ocr ignores. Running text wraps at the
// line's length, with indented paragraphs, wider line spacing and narrow Latin letters and
// digits if asked; its true text can be written beside the page.

#include "tools/common/atomicfile.h"
#include "tools/common/options.h"
#include "tools/common/textout.h"
#include "tools/train/charset.h"
#include "tools/train/fontlist.h"
#include "tools/train/page.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const OptionMessages kMessages = {"{name} needs a value", "bad value for {name}: {value}", "", false, false};

struct Options
{
    std::string strFont;
    std::string strText;
    std::string strOut;
    std::string strSquares;
    std::string strTruth;
    PageOptions page;
    bool bHanziOnly = false;
};

void DeclareOptions(COptionTable& table, Options& options)
{
    PageOptions& page = options.page;
    table.HelpOption()
        .Text("usage: glyra-render-page --font PATH[#FACE] --text FILE --out PAGE.bmp [options]\n")
        .Value("--font", "PATH[#FACE]", "", TextValue(options.strFont))
        .Value("--text", "FILE", "", TextValue(options.strText))
        .Value("--out", "PAGE.bmp", "", TextValue(options.strOut))
        .Value("--squares", "FILE", "write the squares (X<TAB>Y<TAB>S<TAB>character per line)",
               TextValue(options.strSquares))
        .Value("--size", "N", "em size in pixels (default {default})", IntegerValue(page.nPixelSize, 6, 400))
        .Value("--columns", "N", "characters per row (default {default})", IntegerValue(page.nColumns, 1, 1000))
        .Value("--bits", "N", "1, 8 or 24 (default {default})", IntegerValue(page.nBits, 1, 24))
        .Switch("--degraded", "blur, noise, uneven strokes and paper like a scan", page.bDegraded)
        .Value("--seed", "N", "random seed of the degradation (default {default})",
               IntegerValue(page.qwSeed, 0, 2000000000))
        .Switch("--hanzi-only", "squares only for hanzi, not for punctuation", options.bHanziOnly)
        .Switch("--vertical", "vertical writing: columns of --columns characters, from the right", page.bVertical)
        .Switch("--scan",
                "scanned like a page of print: skew, then blur, paper, ink and noise\n"
                "of one scanner setting at the page's depth (instead of --degraded)",
                [&page] {
                    page.bScan = page.bScanWhole = true;
                    return std::string();
                })
        .Switch("--scan-bands", "as --scan, with settings of their own for each row of cells", page.bScan)
        .Switch("--skew-lines",
                "with --scan, the lines turn with the page's skew (up to 1.2 degrees)\n"
                "as well as the characters, and the squares follow",
                page.bSkewLines)
        .Value("--line-spacing", "F", "lines F cells apart, 1 to 4 (default {default}: a square grid)",
               RealValue(page.dLineSpacing, 1.0, 4.0))
        .Value("--indent", "N", "empty cells at the start of each paragraph (default {default})",
               IntegerValue(page.nIndent, 0, 999))
        .Switch("--narrow-latin", "Latin letters, digits, signs and spaces in half a cell along the line",
                page.bNarrowLatin)
        .Value("--truth", "FILE",
               "write the page's text as set: its characters in reading order,\n"
               "a line break where the text has one",
               TextValue(options.strTruth));
}

// UTF-8 to code units of the basic plane; returns false on malformed text. Spaces are kept
// only where they take room (bKeepSpaces: between Latin words set narrow).
bool DecodeUtf8(const std::string& str, bool bKeepSpaces, std::vector<std::uint16_t>& vecOut)
{
    for (size_t i = 0; i < str.size();)
    {
        unsigned char c = static_cast<unsigned char>(str[i]);
        std::uint32_t u = 0;
        int nMore = 0;
        if (c < 0x80)
        {
            u = c;
            nMore = 0;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            u = c & 0x1F;
            nMore = 1;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            u = c & 0x0F;
            nMore = 2;
        }
        else
            return false;
        if (i + static_cast<size_t>(nMore) >= str.size() && nMore > 0)
            return false; // truncated sequence
        for (int k = 1; k <= nMore; ++k)
        {
            unsigned char d = static_cast<unsigned char>(str[i + static_cast<size_t>(k)]);
            if ((d & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (d & 0x3F);
        }
        i += static_cast<size_t>(nMore) + 1;
        if (u == '\r' || (u == ' ' && !bKeepSpaces) || u == '\t' || u == 0x3000)
            continue; // spaces take no cell
        vecOut.push_back(static_cast<std::uint16_t>(u));
    }
    return true;
}

// Writes the file through a temporary one, so that a failed write leaves the old file whole.
bool WriteWhole(const std::string& strPath, const std::string& strData)
{
    if (WriteFileReplacing(strPath, strData.data(), strData.size()))
        return true;
    std::fprintf(stderr, "glyra-render-page: cannot write %s\n", strPath.c_str());
    return false;
}

bool IsHanzi(std::uint16_t w)
{
    return (w >= 0x4E00 && w <= 0x9FFF) || (w >= 0x3400 && w <= 0x4DBF) || (w >= 0xF900 && w <= 0xFAFF);
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    COptionTable table("glyra-render-page", kMessages, 19);
    DeclareOptions(table, opt);
    // --help asks for the usage as a bad command line does.
    if (const CommandLine commandLine = table.Parse(argc, argv); commandLine.outcome != CommandLine::Outcome::Parsed)
        return table.Refuse(commandLine.strRefusal);
    const std::string& strText = opt.strText;
    const std::string& strOut = opt.strOut;
    const PageOptions& options = opt.page;
    FontSpec spec;
    if (opt.strFont.empty() || strText.empty() || strOut.empty() || !ParseFontSpec(opt.strFont, spec) ||
        (options.nBits != 1 && options.nBits != 8 && options.nBits != 24) || (options.bScan && options.bDegraded) ||
        (options.bSkewLines && !options.bScan) || options.nIndent >= options.nColumns)
        return table.Refuse("");
    std::ifstream in(strText, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "glyra-render-page: cannot read %s\n", strText.c_str());
        return 1;
    }
    std::string str((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint16_t> vecCodes;
    if (!DecodeUtf8(str, options.bNarrowLatin, vecCodes))
    {
        std::fprintf(stderr, "glyra-render-page: %s is not UTF-8 text of the basic plane\n", strText.c_str());
        return 1;
    }
    while (!vecCodes.empty() && vecCodes.back() == '\n')
        vecCodes.pop_back();
    CGlyphRenderer renderer;
    if (renderer.Open(spec.strPath, spec.nFaceIndex) != FontError::None)
    {
        std::fprintf(stderr, "glyra-render-page: cannot open font %s\n", spec.strPath.c_str());
        return 1;
    }
    PageBitmap bitmap;
    std::vector<PageSquare> vecSquares;
    std::vector<ScanParams> vecScans;
    if (!RenderPage(renderer, vecCodes, options, bitmap, vecSquares, &vecScans))
    {
        std::fprintf(stderr, "glyra-render-page: nothing to render\n");
        return 1;
    }
    if (!WriteBmpFile(strOut, bitmap))
    {
        std::fprintf(stderr, "glyra-render-page: cannot write %s\n", strOut.c_str());
        return 1;
    }
    if (!opt.strSquares.empty())
    {
        std::string strList;
        for (const PageSquare& sq : vecSquares)
            if (!opt.bHanziOnly || IsHanzi(sq.wCode))
                strList += std::to_string(sq.nX) + "\t" + std::to_string(sq.nY) + "\t" + std::to_string(sq.nSide) +
                           "\t" + Character(sq.wCode) + "\n";
        if (!WriteWhole(opt.strSquares, strList))
            return 1;
    }
    if (!opt.strTruth.empty())
    {
        // The squares follow the codes in order: a code without one was not set.
        std::string strText;
        size_t nSquare = 0;
        for (std::uint16_t wCode : vecCodes)
        {
            if (wCode == 10)
                strText += "\n";
            else if (nSquare < vecSquares.size() && vecSquares[nSquare].wCode == wCode)
            {
                strText += Character(wCode);
                ++nSquare;
            }
        }
        if (!WriteWhole(opt.strTruth, strText + "\n"))
            return 1;
    }
    std::printf("%s: %d x %d, %d bits, %zu characters\n", strOut.c_str(), bitmap.nWidth, bitmap.nHeight, bitmap.nBits,
                vecSquares.size());
    // What the scanner was set to, so that a page's figures can be read against it.
    for (const ScanParams& scan : vecScans)
    {
        if (scan.nBits == 1)
            std::printf("  scan: blur %.2f px, black from %.3f ink cover, noise %.3f, keeps %.2f of the ink\n",
                        scan.dBlurSigma, scan.dThreshold, scan.dNoise, scan.dKeptInk);
        else
            std::printf("  scan: blur %.2f px, paper %.0f, ink %.0f, tilt %.1f, noise %.1f\n", scan.dBlurSigma,
                        scan.dPaper, scan.dInk, scan.dTilt, scan.dNoise);
    }
    return 0;
}
