// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading/pdf/searchablepdf.h"

#include "image/dib.h"
#include "reading/output/outputfile.h"
#include "reading/readpage.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The width of a character the font has no width for: a full em.
constexpr double kFullWidth = 1000.0;
// libharu's bounds on a font size; a larger cell is scaled by the text matrix instead.
constexpr double kMaxFontSize = 600.0;
constexpr double kMinFontSize = 0.5;

std::int32_t InfoI32(const CDib& dib, std::size_t nOffset)
{
    const std::uint8_t* p = dib.GetInfo() + nOffset;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Dots per inch from the header's pixels per metre, to a hundredth (11811 is 300 dpi); 0 when
// it gives none.
double DpiFromHeader(std::int32_t nPerMetre)
{
    if (nPerMetre <= 0)
        return 0.0;
    return std::round(nPerMetre * 0.0254 * 100.0) / 100.0;
}

std::string LibharuFault(HPDF_STATUS nError, HPDF_STATUS nDetail)
{
    const char* pszWhat = nullptr;
    switch (nError)
    {
    case HPDF_FAILD_TO_ALLOC_MEM: pszWhat = "out of memory"; break;
    case HPDF_FILE_OPEN_ERROR: pszWhat = "cannot open the file"; break;
    case HPDF_FILE_IO_ERROR: pszWhat = "a write failed (is the disk full?)"; break;
    case HPDF_INVALID_TTC_FILE:
    case HPDF_INVALID_TTC_INDEX:
    case HPDF_TTF_INVALID_CMAP:
    case HPDF_TTF_INVALID_FOMAT:
    case HPDF_TTF_MISSING_TABLE: pszWhat = "not a TrueType font libharu can read"; break;
    case HPDF_PAGE_INVALID_SIZE: pszWhat = "a page size PDF does not allow"; break;
    default: break;
    }
    char szCode[64];
    std::snprintf(szCode, sizeof szCode, "libharu error 0x%04X, detail %u", static_cast<unsigned>(nError),
                  static_cast<unsigned>(nDetail));
    return pszWhat != nullptr ? std::string(pszWhat) + " (" + szCode + ")" : std::string(szCode);
}

void RecordError(HPDF_STATUS nError, HPDF_STATUS nDetail, void* pUser);

// Whether the file ends with the end-of-file mark a PDF writer puts last.
bool EndsAsPdf(const std::string& strPath)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr)
        return false;
    char szTail[16] = {};
    bool bEnds = std::fseek(pFile, -static_cast<long>(sizeof szTail), SEEK_END) == 0 &&
                 std::fread(szTail, 1, sizeof szTail, pFile) == sizeof szTail;
    std::fclose(pFile);
    return bEnds && std::string(szTail, sizeof szTail).find("%%EOF") != std::string::npos;
}

} // namespace

struct CSearchablePdf::Document
{
    HPDF_Doc pdf = nullptr;
    HPDF_Font font = nullptr;
    double dAscent = 880.0; // the font's, in thousandths of an em
    double dDescent = -120.0;
    HPDF_STATUS nError = 0;
    HPDF_STATUS nDetail = 0;

    ~Document()
    {
        if (pdf != nullptr)
            HPDF_Free(pdf);
    }

    // The error libharu reported since the last call, as text; empty when none.
    std::string TakeError()
    {
        if (nError == 0)
            return std::string();
        std::string strError = LibharuFault(nError, nDetail);
        nError = 0;
        nDetail = 0;
        HPDF_ResetError(pdf);
        return strError;
    }
};

namespace {

void RecordError(HPDF_STATUS nError, HPDF_STATUS nDetail, void* pUser)
{
    auto* pDocument = static_cast<CSearchablePdf::Document*>(pUser);
    // The first fault of a call is the one that tells why.
    if (pDocument->nError == 0)
    {
        pDocument->nError = nError;
        pDocument->nDetail = nDetail;
    }
}

} // namespace

namespace {

// The EXIF orientation in an APP1 segment's data (after its length), 1 when it gives none.
int ExifOrientation(const std::uint8_t* p, std::size_t nSize)
{
    if (nSize < 14 || std::memcmp(p, "Exif\0\0", 6) != 0)
        return 1;
    const std::uint8_t* pTiff = p + 6;
    const std::size_t nTiff = nSize - 6;
    const bool bLittle = pTiff[0] == 'I' && pTiff[1] == 'I';
    if (!bLittle && !(pTiff[0] == 'M' && pTiff[1] == 'M'))
        return 1;
    const auto u16 = [&](std::size_t n) {
        return bLittle ? static_cast<unsigned>(pTiff[n] | pTiff[n + 1] << 8)
                       : static_cast<unsigned>(pTiff[n] << 8 | pTiff[n + 1]);
    };
    const auto u32 = [&](std::size_t n) {
        return bLittle ? (static_cast<std::uint32_t>(u16(n + 2)) << 16 | u16(n))
                       : (static_cast<std::uint32_t>(u16(n)) << 16 | u16(n + 2));
    };
    const std::uint32_t nIfd = u32(4);
    if (nIfd > nTiff || nTiff - nIfd < 2)
        return 1;
    const unsigned nEntries = u16(nIfd);
    for (unsigned i = 0; i < nEntries; ++i)
    {
        const std::size_t nEntry = nIfd + 2 + 12 * static_cast<std::size_t>(i);
        if (nEntry + 12 > nTiff)
            return 1;
        if (u16(nEntry) == 0x0112) // Orientation, a SHORT held in the entry itself
            return static_cast<int>(u16(nEntry + 8));
    }
    return 1;
}

} // namespace

bool PdfImageFromJpeg(const std::vector<std::uint8_t>& bytes, int nWidth, int nHeight, PdfPageImage& image)
{
    const std::size_t nSize = bytes.size();
    if (nSize < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    int nOrientation = 1;
    // The segments up to the frame header: its size and components decide.
    for (std::size_t n = 2; n + 4 <= nSize;)
    {
        if (bytes[n] != 0xFF)
            return false;
        const std::uint8_t marker = bytes[n + 1];
        if (marker == 0xFF)
        {
            ++n; // fill byte
            continue;
        }
        const std::size_t nLength = static_cast<std::size_t>(bytes[n + 2] << 8 | bytes[n + 3]);
        if (nLength < 2 || n + 2 + nLength > nSize)
            return false;
        const std::uint8_t* pData = bytes.data() + n + 4;
        if (marker == 0xE1)
            nOrientation = ExifOrientation(pData, nLength - 2);
        // Baseline (C0), extended (C1) and progressive (C2) Huffman frames: what PDF readers
        // draw everywhere. Lossless, hierarchical and arithmetic ones are not kept.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
        {
            if (marker > 0xC2 || nLength < 8)
                return false;
            const int nFrameHeight = pData[1] << 8 | pData[2];
            const int nFrameWidth = pData[3] << 8 | pData[4];
            const int nComponents = pData[5];
            if (nFrameWidth != nWidth || nFrameHeight != nHeight || (nComponents != 1 && nComponents != 3) ||
                nOrientation != 1)
                return false;
            image = PdfPageImage();
            image.kind = PdfPageImage::Kind::Jpeg;
            image.nWidth = nWidth;
            image.nHeight = nHeight;
            image.data = bytes;
            return true;
        }
        n += 2 + nLength;
    }
    return false;
}

void DibResolution(const CDib& dib, double& dDpiX, double& dDpiY)
{
    const bool bHeader = dib.HasHeader() && dib.GetInfoBytes() >= 32;
    dDpiX = bHeader ? DpiFromHeader(InfoI32(dib, 24)) : 0.0;
    dDpiY = bHeader ? DpiFromHeader(InfoI32(dib, 28)) : 0.0;
}

bool PdfImageFromDib(const CDib& dib, PdfPageImage& image)
{
    image = PdfPageImage();
    const DibSize size = dib.GetImageSize();
    const int nBits = dib.GetBitCount();
    if (!dib.HasHeader() || size.cx <= 0 || size.cy <= 0 || dib.GetCompression() != 0 ||
        (nBits != 1 && nBits != 8 && nBits != 24))
        return false;
    const int nWidth = size.cx;
    const int nHeight = size.cy;
    image.nWidth = nWidth;
    image.nHeight = nHeight;
    DibResolution(dib, image.dDpiX, image.dDpiY);

    // The colour of each colour-table index: greys and black and white are kept as such.
    std::array<std::uint32_t, 256> colours{};
    bool bGrey = true;
    bool bBlackWhite = nBits == 1;
    if (nBits <= 8)
        for (int i = 0; i < (1 << nBits); ++i)
        {
            const std::uint32_t nEntry = dib.GetPaletteEntry(static_cast<std::uint8_t>(i));
            // An index the table does not hold draws black, as it does on the screen.
            colours[static_cast<std::size_t>(i)] = nEntry == kNoPixel ? 0 : (nEntry & 0xFFFFFF);
            const std::uint32_t nColour = colours[static_cast<std::size_t>(i)];
            const std::uint32_t nBlue = nColour & 0xFF;
            bGrey = bGrey && nBlue == (nColour >> 8 & 0xFF) && nBlue == (nColour >> 16 & 0xFF);
            bBlackWhite = bBlackWhite && (nColour == 0 || nColour == 0xFFFFFF);
        }
    const std::size_t nPixels = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    const std::size_t nBilevelRow = (static_cast<std::size_t>(nWidth) + 7) / 8;
    if (bBlackWhite)
    {
        image.kind = PdfPageImage::Kind::Bilevel;
        image.data.assign(nBilevelRow * static_cast<std::size_t>(nHeight), 0);
    }
    else if (nBits <= 8 && bGrey)
    {
        image.kind = PdfPageImage::Kind::Grey;
        image.data.resize(nPixels);
    }
    else
    {
        image.kind = PdfPageImage::Kind::Rgb;
        image.data.resize(nPixels * 3);
    }
    std::vector<std::uint32_t> row(static_cast<std::size_t>(nWidth));
    for (int y = 0; y < nHeight; ++y)
    {
        // GetPixelRow adds the origin; the page's own pixels are wanted.
        dib.GetPixelRow(-dib.GetOriginX(), y - dib.GetOriginY(), nWidth, row.data());
        for (int x = 0; x < nWidth; ++x)
        {
            const std::uint32_t nValue = row[static_cast<std::size_t>(x)];
            const std::uint32_t nColour =
                nBits == 24 ? (nValue == kNoPixel ? 0 : nValue) : colours[static_cast<std::size_t>(nValue & 0xFF)];
            const std::size_t nPixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) + x;
            switch (image.kind)
            {
            case PdfPageImage::Kind::Bilevel:
                if (nColour == 0)
                    image.data[static_cast<std::size_t>(y) * nBilevelRow + static_cast<std::size_t>(x) / 8] |=
                        static_cast<std::uint8_t>(0x80 >> (x % 8));
                break;
            case PdfPageImage::Kind::Grey: image.data[nPixel] = static_cast<std::uint8_t>(nColour & 0xFF); break;
            default:
                image.data[nPixel * 3] = static_cast<std::uint8_t>(nColour >> 16 & 0xFF);
                image.data[nPixel * 3 + 1] = static_cast<std::uint8_t>(nColour >> 8 & 0xFF);
                image.data[nPixel * 3 + 2] = static_cast<std::uint8_t>(nColour & 0xFF);
                break;
            }
        }
    }
    return true;
}

bool DeflatePdfImage(PdfPageImage& image)
{
    if (image.bDeflated || (image.kind != PdfPageImage::Kind::Grey && image.kind != PdfPageImage::Kind::Rgb))
        return true;
    uLongf nSize = compressBound(static_cast<uLong>(image.data.size()));
    std::vector<std::uint8_t> deflated(nSize);
    // The default level: the higher ones gain little on scans' grain and take twice the time.
    if (compress2(deflated.data(), &nSize, image.data.data(), static_cast<uLong>(image.data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    deflated.resize(nSize);
    deflated.shrink_to_fit();
    image.data = std::move(deflated);
    image.bDeflated = true;
    return true;
}

std::vector<std::string> DefaultPdfFonts()
{
    return {
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/arphic/uming.ttc",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    };
}

CSearchablePdf::CSearchablePdf() = default;

CSearchablePdf::~CSearchablePdf() = default;

bool CSearchablePdf::Begin(const std::vector<std::string>& fontFiles)
{
    m_pDocument = std::make_unique<Document>();
    m_nPages = 0;
    m_strError.clear();
    Document& doc = *m_pDocument;
    doc.pdf = HPDF_New(RecordError, &doc);
    if (doc.pdf == nullptr)
    {
        m_strError = "out of memory";
        return false;
    }
    HPDF_SetCompressionMode(doc.pdf, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(doc.pdf);
    HPDF_SetInfoAttr(doc.pdf, HPDF_INFO_CREATOR, "Glyra");
    HPDF_SetInfoAttr(doc.pdf, HPDF_INFO_PRODUCER, "Glyra with libharu");
    std::string strTried;
    for (const std::string& strFile : fontFiles)
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(strFile, error))
            continue;
        const bool bCollection = strFile.size() > 4 && strFile.compare(strFile.size() - 4, 4, ".ttc") == 0;
        // Not embedded: the text is never drawn, and a whole Chinese font would weigh more than
        // the pages.
        const char* pszName = bCollection ? HPDF_LoadTTFontFromFile2(doc.pdf, strFile.c_str(), 0, HPDF_FALSE)
                                          : HPDF_LoadTTFontFromFile(doc.pdf, strFile.c_str(), HPDF_FALSE);
        if (pszName != nullptr)
            doc.font = HPDF_GetFont(doc.pdf, pszName, "UTF-8");
        const std::string strError = doc.TakeError();
        if (doc.font != nullptr)
            break;
        strTried += (strTried.empty() ? "" : "; ") + strFile + ": " + strError;
    }
    if (doc.font == nullptr)
    {
        m_strError = "no font for the text layer (install fonts-wqy-zenhei)";
        if (!strTried.empty())
            m_strError += ": " + strTried;
        return false;
    }
    const double dAscent = HPDF_Font_GetAscent(doc.font);
    const double dDescent = HPDF_Font_GetDescent(doc.font);
    // A font whose metrics say nothing keeps the usual ones of a Chinese face.
    if (dAscent > 0.0 && dDescent <= 0.0 && dAscent - dDescent > 100.0)
    {
        doc.dAscent = dAscent;
        doc.dDescent = dDescent;
    }
    return true;
}

bool CSearchablePdf::AddPage(const PdfPageImage& image, const OutputPage& page)
{
    if (!m_pDocument || m_pDocument->font == nullptr)
    {
        m_strError = "the document was not started";
        return false;
    }
    Document& doc = *m_pDocument;
    m_strError.clear();
    const int nWidth = image.nWidth;
    const int nHeight = image.nHeight;
    std::size_t nExpected = 0;
    switch (image.kind)
    {
    case PdfPageImage::Kind::Bilevel: nExpected = (static_cast<std::size_t>(nWidth) + 7) / 8; break;
    case PdfPageImage::Kind::Grey: nExpected = static_cast<std::size_t>(nWidth); break;
    case PdfPageImage::Kind::Rgb: nExpected = static_cast<std::size_t>(nWidth) * 3; break;
    case PdfPageImage::Kind::Jpeg: break;
    }
    nExpected *= static_cast<std::size_t>(std::max(nHeight, 0));
    const bool bRows = image.kind != PdfPageImage::Kind::Jpeg && !image.bDeflated;
    if (nWidth <= 0 || nHeight <= 0 || (bRows && image.data.size() != nExpected) || image.data.empty())
    {
        m_strError = "the page has no image";
        return false;
    }
    // The page is as large as the image at its resolution, within the sizes PDF allows.
    double dDpiX = image.dDpiX > 0.0 ? image.dDpiX : kUnstatedPageDpi;
    double dDpiY = image.dDpiY > 0.0 ? image.dDpiY : kUnstatedPageDpi;
    const double dMaxPoints = 14400.0;
    dDpiX = std::max(dDpiX, nWidth * 72.0 / dMaxPoints);
    dDpiY = std::max(dDpiY, nHeight * 72.0 / dMaxPoints);
    const double dPageWidth = std::max(nWidth * 72.0 / dDpiX, 3.0);
    const double dPageHeight = std::max(nHeight * 72.0 / dDpiY, 3.0);

    HPDF_Image pdfImage = nullptr;
    switch (image.kind)
    {
    case PdfPageImage::Kind::Bilevel:
        // The top row first, as PdfPageImage holds it; libharu codes it CCITT G4. Its black_is1
        // is false for rows whose 1 bits are black: read back, the pixels are those given.
        pdfImage = HPDF_Image_LoadRaw1BitImageFromMem(doc.pdf, image.data.data(), static_cast<HPDF_UINT>(nWidth),
                                                      static_cast<HPDF_UINT>(nHeight),
                                                      static_cast<HPDF_UINT>((nWidth + 7) / 8), HPDF_FALSE, HPDF_TRUE);
        break;
    case PdfPageImage::Kind::Grey:
    case PdfPageImage::Kind::Rgb: pdfImage = static_cast<HPDF_Image>(AddDeflatedImage(image)); break;
    case PdfPageImage::Kind::Jpeg:
        pdfImage = HPDF_LoadJpegImageFromMem(doc.pdf, image.data.data(), static_cast<HPDF_UINT>(image.data.size()));
        break;
    }
    if (pdfImage == nullptr)
    {
        m_strError = "libharu refused the page image: " + doc.TakeError();
        return false;
    }
    HPDF_Page pdfPage = HPDF_AddPage(doc.pdf);
    if (pdfPage == nullptr)
    {
        m_strError = "libharu cannot add a page: " + doc.TakeError();
        return false;
    }
    HPDF_Page_SetWidth(pdfPage, static_cast<HPDF_REAL>(dPageWidth));
    HPDF_Page_SetHeight(pdfPage, static_cast<HPDF_REAL>(dPageHeight));
    HPDF_Page_DrawImage(pdfPage, pdfImage, 0, 0, static_cast<HPDF_REAL>(dPageWidth),
                        static_cast<HPDF_REAL>(dPageHeight));
    const bool bText = AddText(pdfPage, page, dPageWidth / nWidth, dPageHeight / nHeight, dPageHeight);
    const std::string strError = doc.TakeError();
    ++m_nPages;
    if (!bText || !strError.empty())
    {
        m_strError = "libharu cannot write the page's text: " + (strError.empty() ? m_strError : strError);
        return false;
    }
    return true;
}

bool CSearchablePdf::AddText(void* pPage, const OutputPage& page, double dScaleX, double dScaleY, double dPageHeight)
{
    Document& doc = *m_pDocument;
    auto pdfPage = static_cast<HPDF_Page>(pPage);
    HPDF_Page_BeginText(pdfPage);
    HPDF_Page_SetTextRenderingMode(pdfPage, HPDF_INVISIBLE);
    const double dEm = (doc.dAscent - doc.dDescent) / 1000.0; // the font's height, in ems
    std::string strText;
    // Shows strText stretched over [dStart, dEnd) along the writing (image pixels) and over the
    // line's band [dBandStart, dBandEnd) across it.
    const auto show = [&](bool bVertical, double dStart, double dEnd, double dBandStart, double dBandEnd,
                          std::uint16_t wCode) {
        if (dEnd <= dStart || dBandEnd <= dBandStart)
            return;
        double dAdvance = HPDF_Font_GetUnicodeWidth(doc.font, wCode);
        if (!(dAdvance > 0.0))
            dAdvance = kFullWidth;
        dAdvance /= 1000.0;
        // In points: across the writing the font's ascent to descent spans the band; along it
        // the character's advance is stretched to its length.
        const double dAcross = (dBandEnd - dBandStart) * (bVertical ? dScaleX : dScaleY);
        const double dAlong = (dEnd - dStart) * (bVertical ? dScaleY : dScaleX);
        const double dSize = dAcross / dEm;
        const double dFontSize = std::clamp(dSize, kMinFontSize, kMaxFontSize);
        const double dScale = dSize / dFontSize;
        const double dStretch = dAlong / (dAdvance * dSize);
        const double dBaseline = -doc.dDescent / 1000.0 * dSize;
        HPDF_Page_SetFontAndSize(pdfPage, doc.font, static_cast<HPDF_REAL>(dFontSize));
        if (bVertical)
            // Running down the column with the tops of the characters to the right: turned a
            // quarter to the left, the columns read from the right are lines read from the top.
            HPDF_Page_SetTextMatrix(pdfPage, 0, static_cast<HPDF_REAL>(-dStretch * dScale),
                                    static_cast<HPDF_REAL>(dScale), 0,
                                    static_cast<HPDF_REAL>(dBandStart * dScaleX + dBaseline),
                                    static_cast<HPDF_REAL>(dPageHeight - dStart * dScaleY));
        else
            HPDF_Page_SetTextMatrix(pdfPage, static_cast<HPDF_REAL>(dStretch * dScale), 0, 0,
                                    static_cast<HPDF_REAL>(dScale), static_cast<HPDF_REAL>(dStart * dScaleX),
                                    static_cast<HPDF_REAL>(dPageHeight - dBandEnd * dScaleY + dBaseline));
        strText.clear();
        AppendUtf8(strText, wCode);
        HPDF_Page_ShowText(pdfPage, strText.c_str());
    };
    for (const OutputArea& area : page.areas)
    {
        const bool bVertical = area.bVertical;
        const auto start = [&](const OutputBox& box) { return bVertical ? box.nTop : box.nLeft; };
        const auto end = [&](const OutputBox& box) { return bVertical ? box.nBottom : box.nRight; };
        for (const OutputParagraph& paragraph : GroupArea(area))
            for (const OutputLine& line : paragraph.lines)
            {
                // One band for the whole line, so that a reader sees one line of text: the
                // squares of marks and letters sit higher or lower than those of hanzi.
                const OutputBox band = UnionBox(area.cells, line.nFirst, line.nEnd);
                const double dBandStart = bVertical ? band.nLeft : band.nTop;
                const double dBandEnd = bVertical ? band.nRight : band.nBottom;
                for (std::size_t i = line.nFirst; i < line.nEnd && doc.nError == 0; ++i)
                {
                    const OutputCell& cell = area.cells[i];
                    double dStart = start(cell.box);
                    double dEnd = end(cell.box);
                    // The squares of narrow letters overlap: each character ends where the next
                    // begins, so that none covers another.
                    const bool bNext = i + 1 < line.nEnd && start(area.cells[i + 1].box) > dStart;
                    const double dNext = bNext ? start(area.cells[i + 1].box) : dEnd;
                    dEnd = std::min(dEnd, dNext);
                    if (cell.afterBreak != OutputBreak::Space || !bNext)
                    {
                        show(bVertical, dStart, dEnd, dBandStart, dBandEnd, CellCode(cell));
                        continue;
                    }
                    // A word space is a space in the text, in the gap before the next word or,
                    // without one, in the last quarter of the character's cell.
                    if (dNext - dEnd < 1.0)
                        dEnd = dStart + (dEnd - dStart) * 0.75;
                    show(bVertical, dStart, dEnd, dBandStart, dBandEnd, CellCode(cell));
                    show(bVertical, dEnd, dNext, dBandStart, dBandEnd, ' ');
                }
            }
    }
    HPDF_Page_EndText(pdfPage);
    return doc.nError == 0;
}

void* CSearchablePdf::AddDeflatedImage(const PdfPageImage& image)
{
    // libharu keeps the pixels of a raw image as they are until the document is saved, 870 MB
    // for 100 grey A4 pages at 300 dpi. The rows go to it compressed instead, as an image
    // object made with its own object layer, which writes the dictionary and the stream.
    PdfPageImage deflated;
    const PdfPageImage* pImage = &image;
    if (!image.bDeflated)
    {
        deflated = image;
        if (!DeflatePdfImage(deflated))
        {
            m_strError = "cannot compress the page image";
            return nullptr;
        }
        pImage = &deflated;
    }
    Document& doc = *m_pDocument;
    HPDF_Dict pdfImage = HPDF_DictStream_New(doc.pdf->mmgr, doc.pdf->xref);
    if (pdfImage == nullptr)
        return nullptr;
    pdfImage->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
    // The data is compressed already. libharu names the stream's filter in the dictionary from
    // the stream's filter flags, and compresses the data by the same flags when it writes it
    // after the dictionary: the flag is set for the dictionary and cleared once its entries
    // are written, so that the data goes out as it is.
    pdfImage->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    pdfImage->write_fn = [](HPDF_Dict dict, HPDF_Stream) -> HPDF_STATUS {
        dict->filter = HPDF_STREAM_FILTER_NONE;
        return HPDF_OK;
    };
    const bool bGrey = image.kind == PdfPageImage::Kind::Grey;
    const bool bMade = HPDF_Dict_AddName(pdfImage, "Type", "XObject") == HPDF_OK &&
                       HPDF_Dict_AddName(pdfImage, "Subtype", "Image") == HPDF_OK &&
                       HPDF_Dict_AddNumber(pdfImage, "Width", image.nWidth) == HPDF_OK &&
                       HPDF_Dict_AddNumber(pdfImage, "Height", image.nHeight) == HPDF_OK &&
                       HPDF_Dict_AddName(pdfImage, "ColorSpace", bGrey ? "DeviceGray" : "DeviceRGB") == HPDF_OK &&
                       HPDF_Dict_AddNumber(pdfImage, "BitsPerComponent", 8) == HPDF_OK &&
                       HPDF_Stream_Write(pdfImage->stream, pImage->data.data(),
                                         static_cast<HPDF_UINT>(pImage->data.size())) == HPDF_OK;
    return bMade ? pdfImage : nullptr;
}

bool CSearchablePdf::Save(COutputFile& file)
{
    if (!m_pDocument || m_pDocument->font == nullptr)
    {
        m_strError = "the document was not started";
        return false;
    }
    Document& doc = *m_pDocument;
    // To a file, libharu writes it itself, so that the document is not held twice in memory
    // (once as objects, once as bytes); what it cannot tell, a last write that failed when the
    // file was closed, shows as a file that does not end as every PDF does.
    if (!file.IsStandardOutputFile())
    {
        const bool bWritten = file.WriteByPath([&](const std::string& strPath, std::string& strError) {
            if (HPDF_SaveToFile(doc.pdf, strPath.c_str()) != HPDF_OK)
            {
                strError = doc.TakeError();
                return false;
            }
            doc.TakeError();
            if (!EndsAsPdf(strPath))
            {
                strError = "the file was not written whole (is the disk full?)";
                return false;
            }
            return true;
        });
        if (!bWritten)
            m_strError = file.Error();
        return bWritten;
    }
    if (HPDF_SaveToStream(doc.pdf) != HPDF_OK)
    {
        m_strError = "libharu cannot produce the document: " + doc.TakeError();
        return false;
    }
    HPDF_ResetStream(doc.pdf);
    std::vector<HPDF_BYTE> buffer(1 << 16);
    for (;;)
    {
        HPDF_UINT32 nBytes = static_cast<HPDF_UINT32>(buffer.size());
        const HPDF_STATUS nStatus = HPDF_ReadFromStream(doc.pdf, buffer.data(), &nBytes);
        if (nBytes > 0 && !file.Write(buffer.data(), nBytes))
        {
            m_strError = file.Error();
            return false;
        }
        if (nStatus == HPDF_STREAM_EOF)
            break;
        if (nStatus != HPDF_OK)
        {
            m_strError = "libharu cannot produce the document: " + doc.TakeError();
            return false;
        }
    }
    doc.TakeError();
    return true;
}
