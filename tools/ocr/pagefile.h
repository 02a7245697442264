// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// glyra-ocr's pages: image files of every format the import reads (BMP, PNG, JPEG, TIFF, GIF,
// PBM/PGM/PPM, WebP, PDF), a page at a time, and the pages --pages selects of them.

#include <string>
#include <string_view>
#include <vector>

class CDib;

// Pages of --pages, counted from 1: "2-5,9", "3-" for page 3 to the last.
struct PageRange
{
    int nFirst = 1;
    int nLast = 1; // kToLastPage for "N-"
};
inline constexpr int kToLastPage = 0x7FFFFFFF;

// Reads a list of pages and ranges separated by commas; false for anything else (a page 0, a
// range that runs backwards, an empty item).
bool ParsePageList(std::string_view text, std::vector<PageRange>& ranges);

// The pages (from 0) that the ranges select of a file of nPages pages, in the order given; a
// page beyond the file's last stays in the list, so that reading it says so. Every page when
// ranges is empty.
std::vector<int> SelectedPages(const std::vector<PageRange>& ranges, int nPages);

// A page file opened for glyra-ocr, PDF pages rendered at nPdfDpi.
class CPageFile
{
public:
    explicit CPageFile(int nPdfDpi);
    ~CPageFile();
    CPageFile(const CPageFile&) = delete;
    CPageFile& operator=(const CPageFile&) = delete;

    // Opens the file at strPath; messages name it strName. Returns its number of pages, 0 when
    // it cannot be used (Error() says why).
    int Open(const std::string& strPath, const std::string& strName);
    // Reads page nPage (0 = the first) into dib; false, dib unchanged, with Error().
    bool ReadPage(int nPage, CDib& dib);
    // What went wrong, as glyra-ocr prints it after "glyra-ocr: ": "cannot open image 'x'",
    // "x.png is a PNG image whose data ends early".
    const std::string& Error() const { return m_strError; }

private:
    struct CImpl;
    CImpl* m_pImpl;
    std::string m_strError;
};

// Whether some page of the file may be of 1 bit a pixel, so that the models of black-and-white
// pages are needed: a BMP says so in its header, a PDF page never is, a page of another format
// is when its pixels are all black or white.
bool MayHaveOneBitPages(const std::string& strPath);

// The image decoders' own complaints (libpng's "Read Error", libjpeg's "Corrupt JPEG data")
// are not printed: glyra-ocr tells each file that cannot be read once, itself.
void QuietImageDecoders();
