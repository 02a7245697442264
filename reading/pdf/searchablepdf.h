// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The searchable PDF: every page as its image, with the recognized text laid over it as an
// invisible text layer, each character placed on its cell, so that a PDF reader finds,
// selects and copies the characters where they are printed. Written with libharu.

#include "reading/output/pageread.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDib;
class COutputFile;

// A page image as the PDF holds it.
struct PdfPageImage
{
    enum class Kind
    {
        Bilevel, // 1 bit per pixel, rows of (width + 7) / 8 bytes, the first pixel in the high bit, 1 black
        Grey,    // 1 byte per pixel
        Rgb,     // 3 bytes per pixel, red first
        Jpeg,    // a JPEG file's bytes, kept as they came
    };
    Kind kind = Kind::Grey;
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::uint8_t> data; // rows top first, without padding (or the JPEG file)
    bool bDeflated = false;         // Grey and Rgb: data holds the rows zlib-compressed
    double dDpiX = 0.0;             // 0 when the image does not say
    double dDpiY = 0.0;
};

// The resolution a page is placed at when its image does not give one.
inline constexpr double kUnstatedPageDpi = 300.0;

// The image of a BMP page, without loss: 1-bit black and white as Bilevel, other colour
// tables of greys as Grey, any other colours as Rgb; the resolution from its header. False
// for an image without pixels or of another depth than 1, 8 and 24 bits per pixel.
bool PdfImageFromDib(const CDib& dib, PdfPageImage& image);

// A JPEG file's bytes as the page image, kept as they came, when they are a JPEG that PDF
// readers draw as the page was read: a baseline or progressive JPEG of 1 (grey) or 3 (colour)
// components, nWidth x nHeight pixels as stored, and no EXIF orientation that turns or mirrors
// it. False otherwise (the page is then kept from its decoded pixels).
bool PdfImageFromJpeg(const std::vector<std::uint8_t>& bytes, int nWidth, int nHeight, PdfPageImage& image);

// The resolution a BMP's header gives (biXPelsPerMeter, biYPelsPerMeter) in dots per inch, to
// a hundredth; 0 where it gives none.
void DibResolution(const CDib& dib, double& dDpiX, double& dDpiY);

// Compresses a Grey or Rgb image's rows with zlib (without loss), as the PDF keeps them, so
// that pages waiting for the document hold a fraction of their pixels' memory and the work
// can be done beside the other pages'. Does nothing to other kinds or an image compressed
// already; false when zlib fails (the image is left as it was).
bool DeflatePdfImage(PdfPageImage& image);

// The fonts looked for, in this order, for the text layer: any TrueType font with the
// characters would do, since the text is never drawn; it is named in the PDF, not embedded.
std::vector<std::string> DefaultPdfFonts();

class CSearchablePdf
{
public:
    CSearchablePdf();
    ~CSearchablePdf();
    CSearchablePdf(const CSearchablePdf&) = delete;
    CSearchablePdf& operator=(const CSearchablePdf&) = delete;

    // Starts a document whose text layer uses the first of the font files that loads (a
    // TrueType collection's first face). False, with Error(), when none does.
    bool Begin(const std::vector<std::string>& fontFiles = DefaultPdfFonts());

    // Adds a page: the image over the whole page, sized by its resolution, and the text of
    // page's areas on their cells. page's boxes are in the image's pixels. False, with
    // Error(), when libharu refuses it (the document stays usable for further pages).
    bool AddPage(const PdfPageImage& image, const OutputPage& page);

    // Writes the document to file (which the caller commits). False, with Error(), when
    // libharu cannot produce it or a write fails.
    bool Save(COutputFile& file);

    int PageCount() const { return m_nPages; }
    const std::string& Error() const { return m_strError; }

    struct Document;

private:
    void* AddDeflatedImage(const PdfPageImage& image);
    bool AddText(void* pPage, const OutputPage& page, double dScaleX, double dScaleY, double dPageHeight);

    std::unique_ptr<Document> m_pDocument;
    int m_nPages = 0;
    std::string m_strError;
};
