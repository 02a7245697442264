// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The formats of the page files Glyra reads, told by their first bytes, and the checks that
// tell a file whose data ends early from one that is damaged. Standard library only.

#include <cstddef>
#include <cstdint>
#include <vector>

// A format known by its signature, whatever the file is called.
enum class ImageFormat
{
    Unknown,
    Bmp,  // "BM": read by CDib itself
    Png,  // 89 "PNG" 0D 0A 1A 0A
    Jpeg, // FF D8 FF
    Tiff, // "II*\0", "MM\0*" and the BigTIFF forms
    Gif,  // "GIF87a", "GIF89a"
    Pbm,  // "P1", "P4"
    Pgm,  // "P2", "P5"
    Ppm,  // "P3", "P6"
    WebP, // "RIFF" size "WEBP"
    Pdf,  // "%PDF-" within the first kPdfHeaderWindow bytes
};

// A PDF reader finds the header anywhere in the first kilobyte.
inline constexpr std::size_t kPdfHeaderWindow = 1024;

// The format the first bytes of a file announce (give at least kPdfHeaderWindow bytes where the
// file has them); Unknown when none.
ImageFormat DetectImageFormat(const std::uint8_t* pData, std::size_t nBytes);

// The format's name as users know it: "PNG", "JPEG", "PDF"; "" for Unknown.
const char* ImageFormatName(ImageFormat format);

// Random access to a file's bytes.
class CByteSource
{
public:
    virtual ~CByteSource() = default;
    // The file's length in bytes.
    virtual std::uint64_t Size() const = 0;
    // Copies up to nBytes from nOffset into pBuffer; returns how many it copied (fewer only at
    // the end of the data or on a read error).
    virtual std::size_t ReadAt(std::uint64_t nOffset, void* pBuffer, std::size_t nBytes) = 0;
};

// Bytes the caller holds for as long as the source is used.
class CMemoryByteSource : public CByteSource
{
public:
    CMemoryByteSource(const void* pData, std::size_t nBytes);
    std::uint64_t Size() const override { return m_nBytes; }
    std::size_t ReadAt(std::uint64_t nOffset, void* pBuffer, std::size_t nBytes) override;

private:
    const std::uint8_t* m_pData;
    std::size_t m_nBytes;
};

// What the structure of a file says about its end.
enum class DataEnd
{
    Complete,  // the structure is whole as far as the check reads it
    EndsEarly, // the data stops inside the structure: the file was cut short
    Damaged,   // a checksum of the structure is wrong (PNG chunks)
    Unknown,   // the structure is damaged or the check cannot tell
};

// Walks the file's structure up to the end of the first image (or, for TIFF, of page nPage,
// 0 = the first; for PDF the end-of-file marker near the end) and says whether the data reaches
// it. Reads only what the walk needs; JPEG scans its compressed data for the next marker, PNG
// checks the CRC of every chunk.
DataEnd CheckDataEnd(ImageFormat format, CByteSource& source, int nPage = 0);
