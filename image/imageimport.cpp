// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/imageimport.h"

#include "image/dib.h"
#include "image/dib_qt.h"
#include "image/littleendian.h"
#include "image/pageconvert.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

namespace {

// Bytes read to tell the format.
constexpr std::size_t kSignatureBytes = kPdfHeaderWindow;

// The format's name for QImageReader; null for those it does not read here.
const char* QtFormatName(ImageFormat format)
{
    // Each name serves twice: ReadQt passes it to QImageReader so that the decoder is chosen by
    // signature and not by file name, and IsFormatReadable looks it up among the installed
    // plug-ins. Bmp has a name because ReadBmp hands the bitmaps it does not take itself to
    // ReadQt.
    switch (format)
    {
    case ImageFormat::Png: return "png";
    case ImageFormat::Jpeg: return "jpeg";
    case ImageFormat::Tiff: return "tiff";
    case ImageFormat::Gif: return "gif";
    case ImageFormat::Pbm: return "pbm";
    case ImageFormat::Pgm: return "pgm";
    case ImageFormat::Ppm: return "ppm";
    case ImageFormat::WebP: return "webp";
    case ImageFormat::Bmp: return "bmp";
    case ImageFormat::Pdf:
    case ImageFormat::Unknown: break;
    }
    return nullptr;
}

// Program-wide settings of the two libraries, made once before the first file is read.
void InitLibraries()
{
    // Open and OpenData both come through here. The flag lets the settings be made once even when
    // several threads open their first files together, the others waiting until it is done.
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        QImageReader::setAllocationLimit(kDecodeLimitMb);
        // Poppler's complaints about damaged files would go to standard error; the reason is
        // reported once, by the caller.
        Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
    });
}

// A device's bytes as a source for the structure checks.
class CDeviceByteSource : public CByteSource
{
public:
    // Keeps a reference only, so the device must be open and must outlive the source.
    explicit CDeviceByteSource(QIODevice& device) : m_device(device) {}
    // A negative size would become a huge unsigned number, so it counts as 0.
    std::uint64_t Size() const override { return static_cast<std::uint64_t>(std::max<qint64>(m_device.size(), 0)); }
    // Moves the device's own position. Whoever decodes from the same device after a check must
    // first seek back to 0, as OpenFormat and ReadQt do.
    std::size_t ReadAt(std::uint64_t nOffset, void* pBuffer, std::size_t nBytes) override
    {
        // Asked before seeking: a buffer warns of every position past its end.
        if (nOffset >= Size() || !m_device.seek(static_cast<qint64>(nOffset)))
            return 0;
        const qint64 nRead = m_device.read(static_cast<char*>(pBuffer), static_cast<qint64>(nBytes));
        return nRead > 0 ? static_cast<std::size_t>(nRead) : 0;
    }

private:
    QIODevice& m_device;
};

// The dots per inch of a decoded picture, 0 where the file states none: Qt leaves its own
// default in pictures whose files carry no resolution.
int DpiOf(int nDotsPerMeter)
{
    // A picture made without any file carries Qt's default, so it shows which value means "nothing
    // stated". It is worked out once and kept.
    static const int s_nDefault = QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
    if (nDotsPerMeter <= 0 || nDotsPerMeter == s_nDefault)
        return 0;
    // An inch is 0.0254 m: 11811 dots per metre give 299.9994, rounded to 300. Cutting off the
    // fraction instead would give 299.
    return static_cast<int>(std::lround(nDotsPerMeter * 0.0254));
}

// The header field is read as unsigned, so a negative resolution shows up above 0x7FFFFFFF and
// counts as not stated, like 0.
int DpiOfPelsPerMeter(std::uint32_t nPels)
{
    return nPels == 0 || nPels > 0x7FFFFFFF ? 0 : static_cast<int>(std::lround(nPels * 0.0254));
}

// Negative sides count as 0, so that two of them cannot multiply to a large positive area. The
// product is taken in 64 bits: 70000 x 70000 is 4,900,000,000, more than 32 bits hold.
std::uint64_t PixelsOf(std::int64_t nWidth, std::int64_t nHeight)
{
    return static_cast<std::uint64_t>(std::max<std::int64_t>(nWidth, 0)) *
           static_cast<std::uint64_t>(std::max<std::int64_t>(nHeight, 0));
}

// What went wrong, with what the sentence needs.
struct ImportFailure
{
    ImportError error = ImportError::None;
    int nPage = -1;    // 0-based page the failure is in, -1 for the file as a whole
    qint64 nWidth = 0; // TooLarge: the page's size
    qint64 nHeight = 0;
    int nDpi = 0;      // TooLarge of a PDF page: the resolution it was to be rendered at
    QString strDetail; // CannotOpen: the system's reason; Unsupported: the kind of BMP
};

} // namespace

// What is open, and how the last operation ended. Only a PDF stays loaded between pages; for the
// other formats each read opens a new device from strPath or data. Nothing counts as open until
// nPages is above 0.
struct CImageImport::CImpl
{
    QString strPath; // empty for bytes in memory
    QByteArray data;
    QString strName;
    ImageFormat format = ImageFormat::Unknown;
    int nPages = 0;
    int nPdfDpi = kDefaultPdfDpi;
    ImportLimits limits;
    std::unique_ptr<Poppler::Document> pPdf;
    ImportFailure failure;

    // Replaces the whole record, so no size or detail of an earlier failure survives. Details must
    // therefore be filled in after this call, not before. Fail(ImportError::None) clears the
    // record at the start of an operation.
    ImportError Fail(ImportError error, int nPage = -1)
    {
        failure = ImportFailure{};
        failure.error = error;
        failure.nPage = nPage;
        return error;
    }

    // nDpi stays 0 for pictures with a pixel size of their own; GetErrorMessage picks its wording
    // by that.
    ImportError FailTooLarge(int nPage, qint64 nWidth, qint64 nHeight, int nDpi = 0)
    {
        Fail(ImportError::TooLarge, nPage);
        failure.nWidth = nWidth;
        failure.nHeight = nHeight;
        failure.nDpi = nDpi;
        return ImportError::TooLarge;
    }

    // A fresh device over the file or the bytes, opened for reading; null (with the failure
    // set) when the file can no longer be opened.
    std::unique_ptr<QIODevice> OpenDevice();
    // Expects the device at its start and may close it. Sets format and, on success, nPages.
    ImportError OpenFormat(QIODevice& device);
    ImportError ReadBmp(CDib& dib, ImportedPage& info);
    ImportError ReadQt(int nPage, CDib& dib, ImportedPage& info);
    ImportError ReadPdf(int nPage, CDib& dib, ImportedPage& info);
};

namespace {

// Opens a regular file for reading; strReason says why not, in a few words.
bool OpenRegular(QFile& file, QString& strReason)
{
    // Asked before the open, which would wait for a writer on a named pipe.
    const QFileInfo info(file.fileName());
    if (!info.exists())
        strReason = QStringLiteral("no such file");
    else if (info.isDir())
        strReason = QStringLiteral("it is a folder");
    else if (!info.isFile())
        strReason = QStringLiteral("it is not a regular file");
    else if (!file.open(QIODevice::ReadOnly))
        strReason = info.isReadable() ? file.errorString() : QStringLiteral("permission denied");
    else if (file.isSequential())
    {
        // QFileInfo looked at the path before the open, whereas isSequential asks about what was
        // really opened. Callers seek and ask for the size, which a sequential device cannot
        // serve.
        file.close();
        strReason = QStringLiteral("it is not a regular file");
    }
    else
        return true;
    return false;
}

} // namespace

std::unique_ptr<QIODevice> CImageImport::CImpl::OpenDevice()
{
    // An empty path is the mark for bytes in memory, which is why Close clears the path before
    // OpenData stores its bytes. This branch always returns a device.
    if (strPath.isEmpty())
    {
        auto pBuffer = std::make_unique<QBuffer>();
        pBuffer->setData(data);
        pBuffer->open(QIODevice::ReadOnly);
        return pBuffer;
    }
    auto pFile = std::make_unique<QFile>(strPath);
    QString strReason;
    if (!OpenRegular(*pFile, strReason))
    {
        // The detail follows the call, because Fail resets it.
        Fail(ImportError::CannotOpen);
        failure.strDetail = strReason;
        return nullptr;
    }
    return pFile;
}

CImageImport::CImageImport() : m_pImpl(std::make_unique<CImpl>()) {}

CImageImport::~CImageImport() = default;

// The PDF resolution, the limits and the last failure are left alone: settings carry over to the
// next file, and the error can still be asked for.
void CImageImport::Close()
{
    m_pImpl->strPath.clear();
    m_pImpl->data.clear();
    m_pImpl->strName.clear();
    m_pImpl->format = ImageFormat::Unknown;
    m_pImpl->nPages = 0;
    m_pImpl->pPdf.reset();
}

void CImageImport::CloseKeepingName()
{
    // The message names the file and its format.
    const QString strName = m_pImpl->strName;
    // Both are copied before Close clears them. Afterwards the page count is 0, so IsOpen is false
    // while GetErrorMessage can still say which file of which format failed.
    const ImageFormat format = m_pImpl->format;
    Close();
    m_pImpl->strName = strName;
    m_pImpl->format = format;
}

bool CImageImport::IsOpen() const
{
    return m_pImpl->nPages > 0;
}

ImageFormat CImageImport::GetFormat() const
{
    return m_pImpl->format;
}

int CImageImport::GetPageCount() const
{
    return m_pImpl->nPages;
}

void CImageImport::SetPdfDpi(int nDpi)
{
    // ReadPdf reads this value for each page, so a change applies from the next page read without
    // opening the document again.
    m_pImpl->nPdfDpi = std::clamp(nDpi, kMinPdfDpi, kMaxPdfDpi);
}

int CImageImport::GetPdfDpi() const
{
    return m_pImpl->nPdfDpi;
}

void CImageImport::SetLimits(const ImportLimits& limits)
{
    m_pImpl->limits = limits;
    // A band budget of 0 is raised to 1; ReadPdf then makes of it a band of at least one row.
    m_pImpl->limits.nPdfBandPixels = std::max<std::uint64_t>(limits.nPdfBandPixels, 1);
}

ImportError CImageImport::Open(const QString& strPath, const QString& strName)
{
    Close();
    InitLibraries();
    // Set after Close, which would clear them, and before OpenDevice, which reads the path.
    m_pImpl->strPath = strPath;
    m_pImpl->strName = strName.isEmpty() ? QFileInfo(strPath).fileName() : strName;
    std::unique_ptr<QIODevice> pDevice = m_pImpl->OpenDevice();
    // When there is no device, OpenDevice has already recorded the failure with the system's
    // reason; the value here only repeats its code.
    const ImportError error = pDevice ? m_pImpl->OpenFormat(*pDevice) : ImportError::CannotOpen;
    if (error != ImportError::None)
        CloseKeepingName();
    return error;
}

ImportError CImageImport::OpenData(const QByteArray& data, const QString& strName)
{
    Close();
    InitLibraries();
    m_pImpl->data = data;
    m_pImpl->strName = strName;
    // With strPath cleared by Close this is a buffer over the bytes, never null, so it is used
    // without a test.
    std::unique_ptr<QIODevice> pDevice = m_pImpl->OpenDevice();
    const ImportError error = m_pImpl->OpenFormat(*pDevice);
    if (error != ImportError::None)
        CloseKeepingName();
    return error;
}

ImportError CImageImport::CImpl::OpenFormat(QIODevice& device)
{
    Fail(ImportError::None);
    QByteArray head;
    try
    {
        // A file shorter than the window simply gives fewer bytes. The full window matters for
        // PDF, whose header need not be at offset 0.
        head = device.read(kSignatureBytes);
    }
    catch (const std::bad_alloc&)
    {
        return Fail(ImportError::OutOfMemory);
    }
    format = DetectImageFormat(reinterpret_cast<const std::uint8_t*>(head.constData()),
                               static_cast<std::size_t>(head.size()));
    if (format == ImageFormat::Unknown)
        return Fail(ImportError::NotAnImage);
    if (!IsFormatReadable(format))
        return Fail(ImportError::NoDecoder);

    if (format == ImageFormat::Pdf)
    {
        // Poppler is given the path or the bytes and not this device, so the device is no longer
        // needed.
        device.close();
        pPdf = strPath.isEmpty() ? Poppler::Document::loadFromData(data) : Poppler::Document::load(strPath);
        if (!pPdf)
        {
            // The first device was closed above, so the check that tells a shortened document from
            // a damaged one needs a new one. If the file has vanished meanwhile, OpenDevice's own
            // failure is returned.
            std::unique_ptr<QIODevice> pDevice = OpenDevice();
            if (!pDevice)
                return failure.error;
            CDeviceByteSource source(*pDevice);
            return Fail(CheckDataEnd(format, source) == DataEnd::EndsEarly ? ImportError::EndsEarly
                                                                           : ImportError::Damaged);
        }
        if (pPdf->isLocked())
        {
            // A document that needs a password is dropped at once, so pPdf is set only while its
            // pages can be rendered.
            pPdf.reset();
            return Fail(ImportError::Encrypted);
        }
        // As a scanner gives a page: smooth edges, no hinting that would thin the strokes.
        pPdf->setRenderHint(Poppler::Document::Antialiasing, true);
        pPdf->setRenderHint(Poppler::Document::TextAntialiasing, true);
        nPages = std::max(pPdf->numPages(), 0);
        if (nPages == 0)
        {
            pPdf.reset();
            return Fail(ImportError::NoPages);
        }
        return ImportError::None;
    }

    if (format != ImageFormat::Tiff)
    {
        nPages = 1; // other formats' further images (animation frames) are no pages
        return ImportError::None;
    }
    // A TIFF's directories are counted, none of its images decoded. A classic TIFF whose first
    // directory is at 0 has none.
    CDeviceByteSource source(device);
    // A classic TIFF starts with the byte order (2 bytes), the number 42 (2 bytes) and the offset
    // of the first directory (4 bytes).
    std::uint8_t header[8] = {};
    if (source.ReadAt(0, header, sizeof header) < sizeof header)
        return Fail(ImportError::EndsEarly);
    // The offset is stored in the file's own byte order. In an "MM" file the bytes 00 00 00 08
    // mean 8; read as little-endian they would give 134217728.
    const bool bBigEndian = header[0] == 'M';
    const std::uint32_t nFirst = bBigEndian ? static_cast<std::uint32_t>(header[4]) << 24 |
                                                  static_cast<std::uint32_t>(header[5]) << 16 |
                                                  static_cast<std::uint32_t>(header[6]) << 8 | header[7]
                                            : Le32(header + 4);
    // The 42 is a 16-bit number, so its low byte is at index 3 in "MM" files and at index 2 in
    // "II" files. BigTIFF has 43 there and keeps its first offset elsewhere, so it must not be
    // judged by bytes 4 to 7.
    if (nFirst == 0 && header[bBigEndian ? 3 : 2] == 42)
        return Fail(ImportError::NoPages);
    // ReadAt left the device behind the header, and the reader starts from the current position.
    device.seek(0);
    int nCount = 0;
    {
        // Kept in a block of its own so that the reader has let go of the device before the check
        // below moves it.
        QImageReader reader(&device, "tiff");
        nCount = reader.imageCount();
    }
    // A count of 0 or less means that the reader found no usable directory; the structure check
    // then decides between a shortened and a damaged file.
    if (nCount > 0)
    {
        nPages = nCount;
        return ImportError::None;
    }
    return Fail(CheckDataEnd(format, source) == DataEnd::EndsEarly ? ImportError::EndsEarly : ImportError::Damaged);
}

ImportError CImageImport::ReadPage(int nPage, CDib& dib, ImportedPage* pInfo)
{
    CImpl& impl = *m_pImpl;
    impl.Fail(ImportError::None);
    // After a failed open the format may still be known; it decides which of the two errors is
    // given.
    if (impl.nPages <= 0)
        return impl.Fail(impl.format == ImageFormat::Unknown ? ImportError::NotAnImage : ImportError::NoPages);
    if (nPage < 0 || nPage >= impl.nPages)
        return impl.Fail(ImportError::NoSuchPage, nPage);
    // Filled by the format's reader and copied out only on success, so the caller's record keeps
    // its old contents after a failure.
    ImportedPage info;
    ImportError error = ImportError::None;
    // Running out of memory in a reader ends up here as an ordinary error. ReadPdf relies on this
    // when it throws bad_alloc itself.
    try
    {
        switch (impl.format)
        {
        case ImageFormat::Bmp: error = impl.ReadBmp(dib, info); break;
        case ImageFormat::Pdf: error = impl.ReadPdf(nPage, dib, info); break;
        default: error = impl.ReadQt(nPage, dib, info); break;
        }
    }
    catch (const std::bad_alloc&)
    {
        error = impl.Fail(ImportError::OutOfMemory, nPage);
    }
    if (error == ImportError::None && pInfo != nullptr)
        *pInfo = info;
    return error;
}

// A bitmap goes one of three ways: 1, 8 and 24 bits uncompressed are taken as stored, 4-bit and
// run-length ones are decoded and turned to grey, and the rest go to ReadQt. The header is checked
// before anything is read from it, and each later step relies on the checks before it.
ImportError CImageImport::CImpl::ReadBmp(CDib& dib, ImportedPage& info)
{
    std::unique_ptr<QIODevice> pDevice = OpenDevice();
    if (!pDevice)
        return failure.error;
    const QByteArray bytes = pDevice->readAll();
    pDevice.reset();
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto nBytes = static_cast<std::size_t>(bytes.size());

    // Everything CDib::Read would refuse with a message is told here first, so that it reads
    // only what it takes silently.
    if (nBytes < kBmpFileHeaderBytes + kBmpInfoHeaderBytes)
        return Fail(ImportError::EndsEarly);
    // The file header keeps the offset of the pixels at byte 10.
    const std::uint32_t nOffBits = Le32(p + 10);
    // Pixels said to start past the end: the file was cut short.
    if (nOffBits > nBytes)
        return Fail(ImportError::EndsEarly);
    const std::uint8_t* pInfo = p + kBmpFileHeaderBytes;
    // The length given to CheckLayout is the room between the file header and the pixels, that is
    // the info header with its colour table. An offset too small for both headers is caught first,
    // since the unsigned subtraction would wrap round.
    const DibLayoutError layout = nOffBits < kBmpFileHeaderBytes + kBmpInfoHeaderBytes
                                      ? DibLayoutError::BadSize
                                      : CDib::CheckLayout(pInfo, nOffBits - kBmpFileHeaderBytes);
    // OS/2 headers and other depths are Qt's to read.
    const std::uint16_t nBitCount = layout == DibLayoutError::None ? Le16(pInfo + 14) : 0;
    // Depth and compression stay 0 when the layout was refused, so neither of the two tests below
    // can then be true.
    const std::uint32_t nCompression = layout == DibLayoutError::None ? Le32(pInfo + 16) : 0;
    const bool bAsStored = (nBitCount == 1 || nBitCount == 8 || nBitCount == 24) && nCompression == kBiRgb;
    // Compression 1 is run-length coding with 8 bits a pixel, 2 the same with 4 bits.
    const bool bIndexed = (nBitCount == 4 && nCompression == kBiRgb) || (nBitCount == 8 && nCompression == 1) ||
                          (nBitCount == 4 && nCompression == 2);
    if (layout == DibLayoutError::CoreHeader || (layout == DibLayoutError::None && !bAsStored && !bIndexed))
    {
        // The format is still Bmp, so Qt's own BMP reader is used, with ReadQt's limits and
        // failures.
        const ImportError error = ReadQt(0, dib, info);
        // A sound header of a depth or compression that Qt does not take either.
        if (error == ImportError::Damaged && layout == DibLayoutError::None)
            return Fail(ImportError::Unsupported);
        return error;
    }
    if (layout == DibLayoutError::TooLarge)
    {
        Fail(ImportError::TooLarge);
        failure.nWidth = static_cast<std::int32_t>(Le32(pInfo + 4));
        // The height is negative in bitmaps stored from the top down. It is widened before abs
        // because -2147483648 has no positive counterpart in 32 bits.
        failure.nHeight = std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(pInfo + 8))));
        return ImportError::TooLarge;
    }
    if (layout != DibLayoutError::None)
        return Fail(ImportError::Damaged);
    const std::int64_t nWidth = static_cast<std::int32_t>(Le32(pInfo + 4));
    const std::int64_t nHeight = std::abs(static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(pInfo + 8))));
    // Rows are padded to whole groups of 4 bytes. A 24-bit row of 5 pixels has 120 bits: (120 +
    // 31) / 32 = 4 groups, so 16 bytes for 15 bytes of pixels.
    const std::uint64_t nStride =
        (static_cast<std::uint64_t>(nBitCount) * static_cast<std::uint64_t>(nWidth) + 31) / 32 * 4;
    // The subtraction cannot wrap, as the offset was found to be no larger than the file.
    // Run-length data has no length that follows from the size, so it is left to the reader.
    if (nCompression == kBiRgb && nBytes - nOffBits < nStride * static_cast<std::uint64_t>(nHeight))
        return Fail(ImportError::EndsEarly);
    const int nDpiX = DpiOfPelsPerMeter(Le32(pInfo + 24));
    const int nDpiY = DpiOfPelsPerMeter(Le32(pInfo + 28));

    if (bAsStored)
    {
        // Read twice, so that a file the reader refuses after all leaves the page as it was.
        {
            // The block frees this trial copy before the second read, so the two decoded pages are
            // not in memory together. A stream is used up by reading, hence a new one for each.
            CDib probe;
            CMemoryDibStream stream(p, nBytes);
            if (!probe.Read(stream))
                return Fail(ImportError::Damaged);
        }
        CMemoryDibStream stream(p, nBytes);
        if (!dib.Read(stream))
            return Fail(ImportError::Damaged);
        const DibSize size = dib.GetImageSize();
        info = ImportedPage{size.cx, size.cy, dib.GetBitCount(), nDpiX, nDpiY};
        return ImportError::None;
    }

    // 4-bit and run-length pages: their colour-table indexes mean nothing to the capture, so
    // they become grey.
    if (PixelsOf(nWidth, nHeight) > limits.nMaxPagePixels)
        return FailTooLarge(-1, nWidth, nHeight);
    QImage image;
    {
        // The trial bitmap is freed at the end of the block, before the conversion to grey needs
        // memory for the page.
        CDib probe;
        CMemoryDibStream stream(p, nBytes);
        if (!probe.Read(stream))
            return Fail(ImportError::Damaged);
        image = DibToQImage(probe);
    }
    if (image.isNull())
        return Fail(ImportError::Damaged);
    if (!ImageToDib(std::move(image), dib, PageDepth::Grey, nDpiX, nDpiY))
        return Fail(ImportError::Damaged);
    const DibSize size = dib.GetImageSize();
    info = ImportedPage{size.cx, size.cy, dib.GetBitCount(), nDpiX, nDpiY};
    return ImportError::None;
}

// Checks stand on both sides of the decoding: the size the file states is held against the limit
// before memory is spent on pixels, and the result is examined again afterwards. dib is handed on
// only once all of them have passed.
ImportError CImageImport::CImpl::ReadQt(int nPage, CDib& dib, ImportedPage& info)
{
    std::unique_ptr<QIODevice> pDevice = OpenDevice();
    if (!pDevice)
        return failure.error;
    // Files of one picture are decoded from memory, where the checks below read them again;
    // a TIFF of many pages is read where it lies.
    if (format != ImageFormat::Tiff && !strPath.isEmpty())
    {
        QByteArray bytes = pDevice->readAll();
        auto pBuffer = std::make_unique<QBuffer>();
        pBuffer->setData(bytes);
        pBuffer->open(QIODevice::ReadOnly);
        pDevice = std::move(pBuffer);
    }
    // A file of one page reports -1, which keeps "in page 1" out of the message.
    const int nFailPage = nPages > 1 ? nPage : -1;
    // libpng prints its complaints itself: a PNG is checked whole before it is decoded.
    if (format == ImageFormat::Png)
    {
        CDeviceByteSource source(*pDevice);
        const DataEnd end = CheckDataEnd(format, source);
        // The check has moved the device; the decoder needs it at the start. A result of
        // DataEnd::Unknown is no refusal: the decoder gets to try.
        pDevice->seek(0);
        if (end == DataEnd::EndsEarly || end == DataEnd::Damaged)
            return Fail(end == DataEnd::EndsEarly ? ImportError::EndsEarly : ImportError::Damaged, nFailPage);
    }
    QImage image;
    bool bRead = false;
    QSize size;
    {
        QImageReader reader(pDevice.get(), QtFormatName(format));
        // Turns the picture as its orientation entry asks. The size asked for below may then have
        // width and height exchanged, which leaves the number of pixels, and so the limit, the
        // same.
        reader.setAutoTransform(true);
        if (nPage > 0 && !reader.jumpToImage(nPage))
            return Fail(ImportError::Damaged, nFailPage);
        // Invalid when the format's reader cannot tell the size without decoding; the limit is
        // then applied to the decoded picture further down.
        size = reader.size();
        if (size.isValid() && PixelsOf(size.width(), size.height()) > limits.nMaxPagePixels)
            return FailTooLarge(nFailPage, size.width(), size.height());
        bRead = reader.read(&image);
    }
    // The reader's block has ended, so the device is free for the structure checks again.
    CDeviceByteSource source(*pDevice);
    if (!bRead || image.isNull())
    {
        // The most telling cause is tried first: data that stops, then a picture too large for the
        // decoder, and damage only when neither fits. By the second test 20000 x 20000 pixels need
        // 1,600,000,000 bytes.
        if (CheckDataEnd(format, source, nPage) == DataEnd::EndsEarly)
            return Fail(ImportError::EndsEarly, nFailPage);
        // Refused by the allocation limit: a colour picture decodes at 4 bytes a pixel.
        if (size.isValid() && PixelsOf(size.width(), size.height()) * 4 > std::uint64_t{kDecodeLimitMb} << 20)
            return FailTooLarge(nFailPage, size.width(), size.height());
        return Fail(ImportError::Damaged, nFailPage);
    }
    // These decoders fill a picture whose data ends early and call it read.
    if ((format == ImageFormat::Jpeg || format == ImageFormat::Gif) &&
        CheckDataEnd(format, source, nPage) == DataEnd::EndsEarly)
        return Fail(ImportError::EndsEarly, nFailPage);
    // For a file of one picture this also frees the copy of its bytes before the conversion takes
    // more memory. The source above refers to this device and must not be used from here on.
    pDevice.reset();
    if (PixelsOf(image.width(), image.height()) > limits.nMaxPagePixels)
        return FailTooLarge(nFailPage, image.width(), image.height());
    // Both resolutions are taken now because the picture is moved away in the conversion below.
    const int nDpiX = DpiOf(image.dotsPerMeterX());
    const int nDpiY = DpiOf(image.dotsPerMeterY());
    if (!ImageToDib(std::move(image), dib, PageDepth::Best, nDpiX, nDpiY))
        return Fail(ImportError::Damaged, nFailPage);
    const DibSize dibSize = dib.GetImageSize();
    info = ImportedPage{dibSize.cx, dibSize.cy, dib.GetBitCount(), nDpiX, nDpiY};
    return ImportError::None;
}

// Renders the page in horizontal bands and reduces each to 8-bit grey at once, so that only one
// band at a time exists in 32-bit colour. A failure in any band returns before dib is touched.
ImportError CImageImport::CImpl::ReadPdf(int nPage, CDib& dib, ImportedPage& info)
{
    const int nFailPage = nPages > 1 ? nPage : -1;
    const std::unique_ptr<Poppler::Page> pPage = pPdf->page(nPage);
    if (!pPage)
        return Fail(ImportError::Damaged, nFailPage);
    // The page's size in points, turned as the page asks; rounded to pixels as Poppler does.
    const QSizeF points = pPage->pageSizeF();
    // A point is 1/72 inch. A page of 595 x 842 points at 300 dpi becomes 2479 x 3508 pixels
    // (2479.17 and 3508.33 rounded).
    const double dScale = nPdfDpi / 72.0;
    const double dWidth = std::round(points.width() * dScale);
    const double dHeight = std::round(points.height() * dScale);
    // Written as a negated test so that a size that is not a number is refused too: every
    // comparison with it is false.
    if (!(dWidth >= 1 && dHeight >= 1))
        return Fail(ImportError::Damaged, nFailPage);
    // Compared as floating-point numbers, before the conversion to int, which is undefined for
    // values that do not fit. The cap of 9e15 does the same for the 64-bit sizes in the message.
    if (dWidth * dHeight > static_cast<double>(limits.nMaxPagePixels) || dWidth > 0x7FFFFFFF || dHeight > 0x7FFFFFFF)
        return FailTooLarge(nFailPage, static_cast<qint64>(std::min(dWidth, 9e15)),
                            static_cast<qint64>(std::min(dHeight, 9e15)), nPdfDpi);
    const int nWidth = static_cast<int>(dWidth);
    const int nHeight = static_cast<int>(dHeight);

    CPackedPage page(nWidth, nHeight, 8, nPdfDpi, nPdfDpi);
    // Whole rows that fit the pixel budget, at least one and at most the page. With a budget of
    // 1,000,000 and a width of 2479 that is 403 rows, so 3508 rows take nine bands, the last one
    // of 284.
    const int nBand = static_cast<int>(
        std::clamp<std::uint64_t>(limits.nPdfBandPixels / static_cast<std::uint64_t>(nWidth), 1, nHeight));
    for (int nTop = 0; nTop < nHeight; nTop += nBand)
    {
        const int nRows = std::min(nBand, nHeight - nTop);
        const QImage band = pPage->renderToImage(nPdfDpi, nPdfDpi, 0, nTop, nWidth, nRows);
        // A larger band does no harm, since only nWidth x nRows pixels are read from it; a smaller
        // one would be read past its end.
        if (band.isNull() || band.width() < nWidth || band.height() < nRows)
            return Fail(ImportError::Damaged, nFailPage);
        // Both formats hold one 32-bit QRgb for each pixel, which the row pointer below depends
        // on. Anything else is converted first.
        const QImage rgb = band.format() == QImage::Format_RGB32 || band.format() == QImage::Format_ARGB32
                               ? band
                               : band.convertToFormat(QImage::Format_RGB32);
        if (rgb.isNull())
            throw std::bad_alloc();
        // Grey as the capture measures colour: (red + green + blue) / 3. The paper is white.
        for (int y = 0; y < nRows; ++y)
        {
            const auto* pLine = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            std::uint8_t* pRow = page.Row(nTop + y);
            for (int x = 0; x < nWidth; ++x)
            {
                const QRgb c = pLine[x];
                // The sum is at most 765, so the result fits a byte: white gives 255, pure red 85.
                pRow[x] = static_cast<std::uint8_t>((qRed(c) + qGreen(c) + qBlue(c)) / 3);
            }
        }
    }
    if (!page.MoveInto(dib))
        return Fail(ImportError::Damaged, nFailPage);
    info = ImportedPage{nWidth, nHeight, 8, nPdfDpi, nPdfDpi};
    return ImportError::None;
}

ImportError CImageImport::GetError() const
{
    return m_pImpl->failure.error;
}

QString CImageImport::GetErrorMessage() const
{
    // The text is put together on request from the stored failure and the current name and format.
    // Open and OpenData therefore keep those two when they fail.
    const ImportFailure& failure = m_pImpl->failure;
    const QString strName = m_pImpl->strName;
    const ImageFormat format = m_pImpl->format;
    const QString strKind = format == ImageFormat::Pdf
                                ? QStringLiteral("a PDF document")
                                : QStringLiteral("a %1 image").arg(QLatin1String(ImageFormatName(format)));
    // Pages are counted from 0 inside and from 1 in messages.
    const QString strInPage = failure.nPage >= 0 ? QStringLiteral(", in page %1").arg(failure.nPage + 1) : QString();
    switch (failure.error)
    {
    case ImportError::None: return QString();
    case ImportError::CannotOpen: return QStringLiteral("Cannot open %1: %2.").arg(strName, failure.strDetail);
    case ImportError::NotAnImage: return QStringLiteral("%1 is not an image Glyra can read").arg(strName);
    case ImportError::NoDecoder:
        return QStringLiteral("%1 is %2, and the Qt image plug-in that reads %3 is not installed")
            .arg(strName, strKind, QLatin1String(ImageFormatName(format)));
    case ImportError::Unsupported: return QStringLiteral("%1 is %2 of a kind Glyra cannot read").arg(strName, strKind);
    case ImportError::EndsEarly:
        return QStringLiteral("%1 is %2 whose data ends early%3").arg(strName, strKind, strInPage);
    case ImportError::Damaged:
        return QStringLiteral("%1 is %2 whose data is damaged%3").arg(strName, strKind, strInPage);
    case ImportError::Encrypted: return QStringLiteral("%1 is encrypted").arg(strName);
    case ImportError::NoPages: return QStringLiteral("%1 has no pages").arg(strName);
    case ImportError::NoSuchPage:
        return m_pImpl->nPages == 1
                   ? QStringLiteral("%1 has 1 page: there is no page %2").arg(strName).arg(failure.nPage + 1)
                   : QStringLiteral("%1 has %2 pages: there is no page %3")
                         .arg(strName)
                         .arg(m_pImpl->nPages)
                         .arg(failure.nPage + 1);
    case ImportError::TooLarge: {
        const QString strSize = QStringLiteral("%1 x %2 pixels").arg(failure.nWidth).arg(failure.nHeight);
        const QString strLimit =
            QStringLiteral("more than the %1 pixels a page Glyra reads can have").arg(m_pImpl->limits.nMaxPagePixels);
        // Only ReadPdf gives a resolution. A document of one page stores -1 as its page, which is
        // raised to 0 here and so shown as page 1.
        if (failure.nDpi > 0)
            return QStringLiteral("Page %1 of %2 is %3 at %4 dpi, %5")
                .arg(std::max(failure.nPage, 0) + 1)
                .arg(strName, strSize)
                .arg(failure.nDpi)
                .arg(strLimit);
        return QStringLiteral("%1 is %2 of %3%4, %5").arg(strName, strKind, strSize, strInPage, strLimit);
    }
    case ImportError::OutOfMemory:
        return QStringLiteral("There is not enough memory to read %1%2").arg(strName, strInPage);
    }
    return QString();
}

bool IsFormatReadable(ImageFormat format)
{
    // These two need no Qt plug-in: Poppler renders PDF, and CDib reads the common bitmaps.
    if (format == ImageFormat::Pdf || format == ImageFormat::Bmp)
        return true;
    const char* pszName = QtFormatName(format);
    // Null, as for Unknown, is ruled out before the name is looked up. The answer depends on the
    // plug-ins installed on the machine.
    return pszName != nullptr && QImageReader::supportedImageFormats().contains(QByteArray(pszName));
}

// Builds pairs of a description and its patterns, separated by bars, with a double bar at the end.
// Patterns stand with spaces between them in the description and with semicolons in the part used
// for matching: "JPEG Images (*.jpg *.jpeg *.jpe)|*.jpg;*.jpeg;*.jpe".
QString ImageFileFilter()
{
    struct FilterEntry
    {
        ImageFormat format;
        const char* pszName;
        QStringList suffixes;
    };
    // The Ppm entry speaks for the whole PNM family: its four suffixes appear when the ppm reader
    // is there. The order here is the order in the list.
    const FilterEntry entries[] = {
        {ImageFormat::Png, "PNG Images", {"png"}},
        {ImageFormat::Jpeg, "JPEG Images", {"jpg", "jpeg", "jpe"}},
        {ImageFormat::Tiff, "TIFF Images", {"tif", "tiff"}},
        {ImageFormat::Gif, "GIF Images", {"gif"}},
        {ImageFormat::Ppm, "PNM Images", {"pbm", "pgm", "ppm", "pnm"}},
        {ImageFormat::WebP, "WebP Images", {"webp"}},
        {ImageFormat::Pdf, "PDF Documents", {"pdf"}},
    };
    // The bitmap suffixes are put in directly, as they have fixed entries at the end of the list
    // and none in the table.
    QStringList all{QStringLiteral("*.bmp"), QStringLiteral("*.dib")};
    QStringList parts;
    for (const FilterEntry& entry : entries)
    {
        if (!IsFormatReadable(entry.format))
            continue;
        QStringList patterns;
        for (const QString& strSuffix : entry.suffixes)
            patterns << QStringLiteral("*.") + strSuffix;
        all << patterns;
        parts << QStringLiteral("%1 (%2)|%3")
                     .arg(QLatin1String(entry.pszName), patterns.join(QLatin1Char(' ')),
                          patterns.join(QLatin1Char(';')));
    }
    // The parts are never empty, because PDF always counts as readable. Without any part the two
    // bars around them would meet and look like the end of the list.
    return QStringLiteral("All Images (%1)|%2|").arg(all.join(QLatin1Char(' ')), all.join(QLatin1Char(';'))) +
           parts.join(QLatin1Char('|')) +
           QStringLiteral("|Bitmap Files (*.bmp)|*.bmp|DIB Files (*.dib)|*.dib|All Files (*.*)|*.*||");
}
