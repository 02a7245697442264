// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages from files of every format Glyra reads: BMP through CDib's own reader; PNG, JPEG, TIFF,
// GIF, PBM/PGM/PPM and WebP through Qt's image plug-ins; PDF through Poppler. A file is opened
// once and its pages counted without decoding any; each page is decoded only when it is asked
// for, into a CDib of the depth the capture reads best (pageconvert.h): 1 bit for black and
// white, 8-bit grey for grey, 24 bits for colour. PDF pages are rendered in grey, anti-aliased,
// at 300 dpi unless told otherwise.
//
// BMP files of 1, 8 and 24 bits without compression are read by CDib::Read exactly as they are
// stored. 4-bit and run-length BMPs become 8-bit grey; other BMPs (16 and 32 bits, OS/2 headers)
// go through Qt's BMP reader. No page read here sends a message through the image core's sink:
// every failure is one reason, which GetErrorMessage turns into one sentence naming the file.
//
// Limits, so that a small file never costs gigabytes or a crash:
// - A page has at most ImportLimits::nMaxPagePixels pixels (default 2^28, 268 million; a 1200-dpi
//   A4 page has 139 million), checked from the file's header before the page is decoded.
// - Qt's decoders allocate at most kDecodeLimitMb for one picture (QImageReader's allocation
//   limit, set for the whole program): colour decodes at 4 bytes a pixel, so a colour page has
//   at most 134 million pixels (a 600-dpi A2 page). The page's own block then costs at most
//   3 bytes a pixel, and the decoded picture is released before the CDib takes its copy.
// - A PDF page's size at the chosen resolution counts against nMaxPagePixels like any page; it
//   is rendered at most ImportLimits::nPdfBandPixels pixels (default 2^24, 64 MB) at a time.
// - The PDF resolution is kept within kMinPdfDpi .. kMaxPdfDpi.
// A CImageImport is used by one thread at a time; several may work in parallel.

#include "image/imageformat.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class CDib;

inline constexpr std::uint64_t kMaxPagePixels = std::uint64_t{1} << 28;
inline constexpr std::uint64_t kPdfBandPixels = std::uint64_t{1} << 24;
inline constexpr int kDecodeLimitMb = 512;
inline constexpr int kDefaultPdfDpi = 300;
inline constexpr int kMinPdfDpi = 18;
inline constexpr int kMaxPdfDpi = 1200;

// Why a file or a page could not be read.
enum class ImportError
{
    None,
    CannotOpen,  // the file cannot be opened: missing, a folder, not a regular file, no permission
    NotAnImage,  // its first bytes are those of no format Glyra reads
    NoDecoder,   // the format is known, but Qt's image plug-in for it is not installed
    Unsupported, // a kind of BMP no reader takes (a depth or compression of its own)
    EndsEarly,   // the data stops before the image ends: the file was cut short
    Damaged,     // the decoder refused the data
    Encrypted,   // a PDF that opens only with a password
    NoPages,     // a file without a single page
    NoSuchPage,  // a page number beyond the file's pages
    TooLarge,    // the page is beyond the limits above
    OutOfMemory, // memory ran out while the page was decoded
};

// The limits a file is read within (see above); the fuzzers use smaller ones.
struct ImportLimits
{
    std::uint64_t nMaxPagePixels = kMaxPagePixels;
    std::uint64_t nPdfBandPixels = kPdfBandPixels;
};

// What ReadPage gives besides the image.
struct ImportedPage
{
    int nWidth = 0; // pixels, after any orientation the file asks for
    int nHeight = 0;
    int nBitCount = 0; // of the CDib: 1, 8 or 24 (or what a BMP read as it is holds)
    int nDpiX = 0;     // the resolution the file states, or the PDF rendering's; 0 when unknown
    int nDpiY = 0;
};

class CImageImport
{
public:
    CImageImport();
    ~CImageImport();
    CImageImport(const CImageImport&) = delete;
    CImageImport& operator=(const CImageImport&) = delete;

    // Opens a regular file and finds its format and its number of pages, decoding no page (a
    // PDF's document structure is loaded; a TIFF's directories are counted). Any file opened
    // before is closed first, also when this fails. Messages name the file by strName, or by
    // its file name when strName is empty.
    ImportError Open(const QString& strPath, const QString& strName = QString());

    // The same for bytes in memory (the clipboard, the fuzzers); strName stands for the file in
    // messages.
    ImportError OpenData(const QByteArray& data, const QString& strName);

    void Close();
    bool IsOpen() const;
    ImageFormat GetFormat() const;
    // Pages of the open file (a TIFF's images, a PDF's pages; 1 for the other formats), 0 when
    // nothing is open.
    int GetPageCount() const;

    // The resolution PDF pages are rendered at; kept within kMinPdfDpi .. kMaxPdfDpi.
    void SetPdfDpi(int nDpi);
    int GetPdfDpi() const;
    void SetLimits(const ImportLimits& limits);

    // Decodes page nPage (0 = the first) into dib. On success dib holds the page (its origin as
    // CDib::Read or CDib::PastePackedDib leaves it) and pInfo, when given, describes it. On
    // failure dib is left exactly as it was and the reason is returned.
    ImportError ReadPage(int nPage, CDib& dib, ImportedPage* pInfo = nullptr);

    // The reason and the sentence for the last failure of Open or ReadPage: "x.png is a PNG
    // image whose data ends early", "y.pdf is encrypted", "z.tif has no pages", "w.xyz is not an
    // image Glyra can read". Empty after a success.
    ImportError GetError() const;
    QString GetErrorMessage() const;

private:
    void CloseKeepingName();

    struct CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};

// Whether the plug-in or library that reads the format is there (BMP and PDF always are).
bool IsFormatReadable(ImageFormat format);

// Load Image's file filter in the "name|patterns|...||" form: "All Images" with every suffix
// Glyra reads, one entry for each format whose reader is installed, then "Bitmap Files",
// "DIB Files" and "All Files".
QString ImageFileFilter();
