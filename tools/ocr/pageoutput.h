// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where glyra-ocr --page and --block write: the chosen format (text and TSV as always, hOCR,
// ALTO or a searchable PDF) to standard output or to one file, written whole or not at all,
// the jobs in command-line order; jobs of one image (its blocks) make one page.

#include "reading/output/outputfile.h"
#include "reading/output/pageread.h"
#include "reading/pdf/searchablepdf.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class PageFormat
{
    Text,
    Tsv,
    Hocr,
    Alto,
    Pdf,
};

// The format named text, tsv, hocr, alto or pdf; none for another name.
std::optional<PageFormat> ParsePageFormat(std::string_view name);

// What one job hands to the output, in job order.
struct PageJobOutput
{
    std::string strText;     // Text and Tsv: the job's lines as glyra-ocr prints them
    bool bImage = false;     // the image was read: its page comes out, with area when it was read
    bool bStartsPage = true; // the first job of its page (the blocks of a page follow it)
    std::string strImage;    // the image's name as given
    int nWidth = 0;
    int nHeight = 0;
    double dDpiX = 0.0;
    double dDpiY = 0.0;
    std::optional<OutputArea> area;
    std::optional<PdfPageImage> image; // Pdf: the page image, compressed
};

class CPageOutput
{
public:
    // nPages: how many pages the jobs make (for hOCR's head); strImage: the image all of them
    // come from, or empty (for ALTO's head).
    CPageOutput(PageFormat format, std::string strPath, int nPages, std::string strImage);

    // Opens the output and starts the document. False, with Error(), when the path cannot be
    // written (a folder, a folder that is not there) or the PDF has no font.
    bool Begin();

    // Writes text as it is (Text and Tsv); false once the output has failed.
    bool WriteText(std::string_view text);

    // Adds a job's page or area; false once the output has failed.
    bool AddJob(const PageJobOutput& job);

    // Ends the document and commits the file. False, with Error(), when anything failed: the
    // target is then as it was.
    bool Finish();

    const std::string& Error() const { return m_strError; }
    // The pages left out since the last call, one line each ("page.bmp: no PDF page: why").
    std::string TakeWarnings();

private:
    bool FlushPage();
    bool Fail(const std::string& strError);

    PageFormat m_format;
    std::string m_strPath;
    int m_nPages;
    std::string m_strImage;
    COutputFile m_file;
    CSearchablePdf m_pdf;
    // The page being gathered from the jobs of one image.
    std::optional<OutputPage> m_page;
    std::optional<PdfPageImage> m_pageImage;
    int m_nNextPage = 0;
    bool m_bFailed = false;
    std::string m_strError;
    std::string m_strWarnings;
};
