// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ocr/pagefile.h"

#include "image/dib.h"
#include "image/imageimport.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace {

// from_chars skips no blanks and takes no plus sign, and it stops at the first character that
// doesn't fit, so "3x" fails the end test. A number too large for int fails through result.ec.
// nValue may already be overwritten when this returns false, as "0" does.
bool ParsePageNumber(std::string_view text, int& nValue)
{
    const char* pEnd = text.data() + text.size();
    const auto result = std::from_chars(text.data(), pEnd, nValue);
    return !text.empty() && result.ec == std::errc() && result.ptr == pEnd && nValue >= 1;
}

QString PathOf(const std::string& strPath)
{
    return QFile::decodeName(QByteArray::fromStdString(strPath));
}

} // namespace

bool ParsePageList(std::string_view text, std::vector<PageRange>& ranges)
{
    // On failure, ranges keeps the items read before the bad one, so callers use it only after
    // true.
    ranges.clear();
    for (;;)
    {
        const std::size_t nComma = text.find(',');
        // On the last item nComma is npos, and substr then takes all the remaining text. Empty
        // text or a trailing comma, as in "2,", gives an empty item, which ParsePageNumber
        // refuses.
        const std::string_view item = text.substr(0, nComma);
        const std::size_t nDash = item.find('-');
        PageRange range;
        if (nDash == std::string_view::npos)
        {
            if (!ParsePageNumber(item, range.nFirst))
                return false;
            range.nLast = range.nFirst;
        }
        else
        {
            // Only the first dash splits the item: "2--3" leaves "-3" here, which is read as a
            // negative number and refused.
            const std::string_view last = item.substr(nDash + 1);
            if (!ParsePageNumber(item.substr(0, nDash), range.nFirst))
                return false;
            if (last.empty())
                range.nLast = kToLastPage;
            else if (!ParsePageNumber(last, range.nLast) || range.nLast < range.nFirst)
                return false;
        }
        ranges.push_back(range);
        if (nComma == std::string_view::npos)
            return true;
        text.remove_prefix(nComma + 1);
    }
}

std::vector<int> SelectedPages(const std::vector<PageRange>& ranges, int nPages)
{
    std::vector<int> pages;
    if (ranges.empty())
    {
        for (int i = 0; i < nPages; ++i)
            pages.push_back(i);
        return pages;
    }
    // With 10 pages, "2-5,9" gives 1, 2, 3, 4, 8. "12-" still gives 11, since max(10, 12) keeps
    // one page for the reader to report. Pages named twice come out twice.
    for (const PageRange& range : ranges)
    {
        // An open range ends at the file's last page; a closed one is kept whole.
        const int nLast = range.nLast == kToLastPage ? std::max(nPages, range.nFirst) : range.nLast;
        for (int n = range.nFirst; n <= nLast; ++n)
            pages.push_back(n - 1);
    }
    return pages;
}

struct CPageFile::CImpl
{
    CImageImport import;
};

CPageFile::CPageFile(int nPdfDpi) : m_pImpl(new CImpl)
{
    m_pImpl->import.SetPdfDpi(nPdfDpi);
}

CPageFile::~CPageFile()
{
    delete m_pImpl;
}

int CPageFile::Open(const std::string& strPath, const std::string& strName)
{
    m_strError.clear();
    // The path is decoded as a file name in the system's encoding, while the name used in messages
    // is taken as UTF-8.
    const ImportError error = m_pImpl->import.Open(PathOf(strPath), QString::fromStdString(strName));
    if (error == ImportError::CannotOpen)
    {
        m_strError = "cannot open image '" + strName + "'";
        return 0;
    }
    if (error != ImportError::None)
    {
        m_strError = m_pImpl->import.GetErrorMessage().toStdString();
        return 0;
    }
    return m_pImpl->import.GetPageCount();
}

bool CPageFile::ReadPage(int nPage, CDib& dib)
{
    m_strError.clear();
    if (m_pImpl->import.ReadPage(nPage, dib) == ImportError::None)
        return true;
    m_strError = m_pImpl->import.GetErrorMessage().toStdString();
    return false;
}

bool MayHaveOneBitPages(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    char head[kPdfHeaderWindow] = {};
    file.read(head, sizeof head);
    // A file shorter than the window sets the stream's fail state but still counts its bytes; one
    // that can't be opened counts 0.
    const auto nBytes = static_cast<std::size_t>(file.gcount());
    const auto* p = reinterpret_cast<const std::uint8_t*>(head);
    switch (DetectImageFormat(p, nBytes))
    {
    case ImageFormat::Bmp:
        // The field is little-endian at offset 28: 14 bytes of file header, then 14 into the info
        // header. A depth of 1 is therefore the bytes 1, 0.
        return nBytes >= 30 && p[28] == 1 && p[29] == 0; // biBitCount
    // Rendered in grey.
    case ImageFormat::Pdf:
    case ImageFormat::Unknown: return false;
    // A grey or colour file whose pixels are all black or white is read as a 1-bit page.
    default: return true;
    }
}

void QuietImageDecoders()
{
    // The handler replaces Qt's for the whole process: debug, info and warning messages are
    // dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& strText) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "glyra-ocr: %s\n", qPrintable(strText));
    });
}
