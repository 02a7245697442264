// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ocr/pageoutput.h"

#include "reading/output/alto.h"
#include "reading/output/hocr.h"

// Turns job results, handed over in order, into one document. Text and TSV go straight to the
// output; for hOCR, ALTO and PDF, AddJob gathers a page's blocks in m_page, and FlushPage writes
// that page once the next one starts or Finish runs. Begin must come first and Finish last. The
// first failure sets m_bFailed, after which nothing more is written and Finish discards the file
// instead of committing it.
std::optional<PageFormat> ParsePageFormat(std::string_view name)
{
    static constexpr std::pair<std::string_view, PageFormat> kFormats[] = {
        {"text", PageFormat::Text}, {"tsv", PageFormat::Tsv}, {"hocr", PageFormat::Hocr},
        {"alto", PageFormat::Alto}, {"pdf", PageFormat::Pdf},
    };
    for (const auto& [text, format] : kFormats)
        if (name == text)
            return format;
    return std::nullopt;
}

CPageOutput::CPageOutput(PageFormat format, std::string strPath, int nPages, std::string strImage)
    : m_format(format), m_strPath(std::move(strPath)), m_nPages(nPages), m_strImage(std::move(strImage))
{}

bool CPageOutput::Begin()
{
    // Comes before the file is opened, so a PDF that cannot start leaves the output untouched.
    if (m_format == PageFormat::Pdf && !m_pdf.Begin())
        return Fail("cannot write a searchable PDF: " + m_pdf.Error());
    if (!m_file.Open(m_strPath))
        return Fail(m_file.Error());
    switch (m_format)
    {
    case PageFormat::Hocr: return WriteText(HocrBegin(m_nPages));
    case PageFormat::Alto: return WriteText(AltoBegin(m_strImage));
    default: return true;
    }
}

bool CPageOutput::WriteText(std::string_view text)
{
    if (m_bFailed)
        return false;
    if (!m_file.Write(text))
        return Fail(m_file.Error());
    return true;
}

bool CPageOutput::AddJob(const PageJobOutput& job)
{
    if (m_bFailed)
        return false;
    if (m_format == PageFormat::Text || m_format == PageFormat::Tsv)
        return WriteText(job.strText);
    // An image that was not read adds no page, but the run goes on.
    if (!job.bImage)
        return true;
    // The blocks of one page, given one after another, are areas of it.
    if (m_page && job.bStartsPage && !FlushPage())
        return false;
    // The job that creates the page sets its name, size, resolution and pixels. With two blocks of
    // one image, the second finds m_page set and adds only its area.
    if (!m_page)
    {
        m_page.emplace();
        m_page->strImage = job.strImage;
        m_page->nWidth = job.nWidth;
        m_page->nHeight = job.nHeight;
        m_page->dDpiX = job.dDpiX;
        m_page->dDpiY = job.dDpiY;
        m_page->nPageNumber = m_nNextPage++;
        m_pageImage = job.image;
    }
    if (job.area)
        m_page->areas.push_back(*job.area);
    return true;
}

bool CPageOutput::FlushPage()
{
    if (!m_page)
        return true;
    // Moved out and reset first, so m_page is empty on every return below and AddJob can start the
    // next page.
    OutputPage page = std::move(*m_page);
    m_page.reset();
    std::string strText;
    switch (m_format)
    {
    case PageFormat::Hocr: AppendHocrPage(page, strText); return WriteText(strText);
    case PageFormat::Alto: AppendAltoPage(page, strText); return WriteText(strText);
    case PageFormat::Pdf:
        if (!m_pageImage)
        {
            m_strWarnings += page.strImage + ": no PDF page: its pixels cannot be kept (a compressed bitmap)\n";
            return true;
        }
        // A page libharu refuses is told and left out; the others still come out.
        if (!m_pdf.AddPage(*m_pageImage, page))
            m_strWarnings += page.strImage + ": no PDF page: " + m_pdf.Error() + "\n";
        m_pageImage.reset();
        return true;
    default: return true;
    }
}

bool CPageOutput::Finish()
{
    // The last page has no later job to push it out, so it is flushed here, before the closing
    // text.
    if (!m_bFailed && FlushPage())
    {
        switch (m_format)
        {
        case PageFormat::Hocr: WriteText(HocrEnd()); break;
        case PageFormat::Alto: WriteText(AltoEnd()); break;
        case PageFormat::Pdf:
            if (!m_bFailed && !m_pdf.Save(m_file))
                Fail(m_file.Error().empty() ? "cannot write '" + m_strPath + "': " + m_pdf.Error() : m_file.Error());
            break;
        default: break;
        }
    }
    // Tested again because the closing text or the PDF save may have failed above; a failed commit
    // leads to Discard below.
    if (!m_bFailed && !m_file.Commit())
        Fail(m_file.Error());
    if (m_bFailed)
        m_file.Discard();
    return !m_bFailed;
}

bool CPageOutput::Fail(const std::string& strError)
{
    // Error() keeps the first cause; later ones are dropped.
    if (!m_bFailed)
        m_strError += strError;
    m_bFailed = true;
    return false;
}

std::string CPageOutput::TakeWarnings()
{
    std::string strWarnings;
    strWarnings.swap(m_strWarnings);
    return strWarnings;
}
