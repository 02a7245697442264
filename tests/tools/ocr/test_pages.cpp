// SPDX-License-Identifier: GPL-3.0-or-later
// glyra-ocr on page files of every format, with the shipped model: the sample pages saved as
// PNG, TIFF, GIF and PBM/PGM read exactly as their BMP does, a TIFF of several pages is a job
// for each page ("IMAGE [page N]") and --pages chooses them, PDF pages are rendered at --dpi,
// and a file that cannot be read is named once with what is wrong.

#include "image/dib.h"
#include "image/dib_qt.h"
#include "tests/image/imagefixtures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Holds the one QGuiApplication of the test program. GoogleTest calls SetUp before the first test
// and TearDown after the last, so the application object is there whenever a test encodes or
// converts a picture.
class CGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // QGuiApplication takes argc by reference and needs argc and argv to stay valid for its
        // whole life, which is longer than this call; hence the statics.
        static int s_nArgc = 1;
        static char s_szName[] = "glyra_ocr_pages_test";
        static char* s_argv[] = {s_szName, nullptr};
        m_pApp = std::make_unique<QGuiApplication>(s_nArgc, s_argv);
    }
    // Destroys the application while main is still running, not later among the static
    // destructors.
    void TearDown() override { m_pApp.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_pApp;
};

// The initialiser registers the environment before main runs the tests, and GoogleTest takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const g_pGuiEnvironment = testing::AddGlobalTestEnvironment(new CGuiEnvironment);

// What one run of the tool left behind. In the tests below the exit code is 0 when every job gave
// text, 1 when a job found no characters or no ink or its block lay outside the image, and 2 when
// a file or a page could not be had.
struct RunResult
{
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

class OcrPagesTest : public testing::Test
{
protected:
    // Runs the tool to its end with the temporary directory as working directory. Tests can
    // therefore pass bare names such as "book.tif", and the messages they compare hold the same
    // bare names and no changing path.
    RunResult Run(const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(QStringLiteral(GLYRA_OCR_PATH), arguments);
        // The limit is in milliseconds, two minutes a run. The call also returns false when the
        // program could not be started, so this check covers that too.
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    // Returns the full path, though callers may also use the bare name with Run. The file is
    // closed when this returns, so its bytes are written out before the tool starts.
    QString Write(const char* pszName, const QByteArray& bytes)
    {
        const QString strPath = m_dir.filePath(QString::fromLatin1(pszName));
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return strPath;
    }
    // A negative nCompression leaves the format's own default in place.
    static QByteArray Encode(const QImage& image, const char* pszFormat, int nCompression = -1)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, pszFormat);
        if (nCompression >= 0)
            writer.setCompression(nCompression);
        EXPECT_TRUE(writer.write(image)) << pszFormat;
        return bytes;
    }
    // A sample page as the picture its BMP holds.
    static QImage Sample(const char* pszName)
    {
        QFile file(QStringLiteral(GLYRA_SAMPLES_DIR "/") + QLatin1String(pszName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        CDib dib;
        CMemoryDibStream stream(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        EXPECT_TRUE(dib.Read(stream));
        return DibToQImage(dib);
    }

    // GoogleTest builds a new fixture for each test, so each starts with an empty directory, which
    // is removed with its files afterwards.
    QTemporaryDir m_dir;
};

TEST_F(OcrPagesTest, SamplePagesInLosslessFormatsGiveTheTextOfTheirBmp)
{
    for (const char* pszSample : {"page-simplified-8bit.bmp", "page-simplified-1bit.bmp"})
    {
        const QImage page = Sample(pszSample);
        // The decoded picture decides between PBM and PGM further down, not the sample's file
        // name.
        const bool bMono = page.format() == QImage::Format_Mono;
        const RunResult bmp = Run({"--tsv", "--page", QStringLiteral(GLYRA_SAMPLES_DIR "/") + pszSample});
        // The BMP run is the reference for the other formats. Without these two stops, runs that
        // all failed or printed nothing would agree with each other.
        ASSERT_EQ(bmp.nExit, 0) << bmp.strErr;
        ASSERT_FALSE(bmp.strOut.empty());
        const QList<QPair<const char*, QByteArray>> files{
            {"page.png", Encode(page, "png")},
            {"page.tif", Encode(page, "tiff", 1)},
            {"page.gif", fixtures::EncodeGif(page)},
            {bMono ? "page.pbm" : "page.pgm", Encode(page, bMono ? "pbm" : "pgm")},
        };
        for (const auto& [pszName, bytes] : files)
        {
            // The second sample reuses names such as page.png; opening for writing truncates, so
            // nothing of the first remains.
            const RunResult other = Run({"--tsv", "--page", Write(pszName, bytes)});
            EXPECT_EQ(other.nExit, bmp.nExit) << pszSample << " as " << pszName << ": " << other.strErr;
            EXPECT_TRUE(other.strOut == bmp.strOut) << pszSample << " as " << pszName;
        }
    }
}

TEST_F(OcrPagesTest, EachPageOfATiffIsAJobAndPagesChoosesThem)
{
    const QImage text = Sample("page-simplified-8bit.bmp").convertToFormat(QImage::Format_Grayscale8);
    QImage blank(120, 80, QImage::Format_Grayscale8);
    blank.fill(255);
    const QString strBook = Write("book.tif", fixtures::EncodeTiffPages({text, blank, text}));
    const RunResult alone = Run({"--page", QStringLiteral(GLYRA_SAMPLES_DIR "/page-simplified-8bit.bmp")});
    ASSERT_EQ(alone.nExit, 0) << alone.strErr;

    // Several jobs each get a heading, with an empty line between them. The blank page keeps its
    // heading, and page 3 is still read after it.
    const RunResult all = Run({"--page", "book.tif"});
    EXPECT_EQ(all.nExit, 1); // the blank page has no characters
    EXPECT_EQ(all.strOut, "==> book.tif [page 1] <==\n" + alone.strOut +
                              "\n==> book.tif [page 2] <==\n\n==> book.tif [page 3] <==\n" + alone.strOut);
    EXPECT_EQ(all.strErr, "glyra-ocr: book.tif [page 2]: no characters found\n");

    // With a single page chosen there is no heading, so the output equals that of the one-page
    // BMP.
    const RunResult third = Run({"--pages", "3", "--page", "book.tif"});
    EXPECT_EQ(third.nExit, 0) << third.strErr;
    EXPECT_EQ(third.strOut, alone.strOut);

    // "3-" runs from page 3 to the last, here page 3 alone, and 7 lies past the end. The missing
    // page makes the exit code 2, yet page 3 is still read and printed.
    const RunResult beyond = Run({"--pages", "3-,7", "--page", "book.tif"});
    EXPECT_EQ(beyond.nExit, 2);
    EXPECT_EQ(beyond.strErr, "glyra-ocr: book.tif has 3 pages: there is no page 7\n");
    EXPECT_NE(beyond.strOut.find("==> book.tif [page 3] <==\n"), std::string::npos);

    // A square of the second page: the page the square mode reads.
    const RunResult square = Run({"--pages", "2", "--square", "0,0,20", "book.tif"});
    EXPECT_EQ(square.nExit, 1);
    EXPECT_NE(square.strErr.find("no ink in the square"), std::string::npos) << square.strErr;
}

TEST_F(OcrPagesTest, PdfPagesAreRenderedAtTheResolutionGiven)
{
    // A page of one inch square, black on its left half.
    Write("page.pdf", fixtures::MakePdf({{QSizeF(72, 72), QRectF(0, 0, 36, 72)}}));
    // At 100 dpi the one-inch page is 100 pixels wide, so a block starting at x = 150 is outside
    // it.
    const RunResult coarse = Run({"--dpi", "100", "--block", "150,0,10,10", "page.pdf"});
    EXPECT_EQ(coarse.nExit, 1);
    EXPECT_EQ(coarse.strErr, "glyra-ocr: page.pdf 150,0,10,10: the block lies outside the image\n");
    // At the 300 dpi of the default the block lies on the white half.
    const RunResult fine = Run({"--block", "150,0,10,10", "page.pdf"});
    // At 300 dpi the page is 300 pixels wide and the black half ends at 150, just where the block
    // begins. The changed message shows that the resolution reached the renderer.
    EXPECT_EQ(fine.strErr, "glyra-ocr: page.pdf 150,0,10,10: no characters found\n");
}

TEST_F(OcrPagesTest, AFileThatCannotBeReadIsNamedOnceWithTheReason)
{
    Write("notes.png", "These are notes, not a page.\n");
    // The first 5000 bytes keep the PNG signature, so the file is known as a PNG and then found
    // short. The notes only have the extension, and their message does not call them a PNG.
    Write("cut.png", Encode(Sample("page-simplified-8bit.bmp"), "png").left(5000));
    for (const QStringList& mode : {QStringList{"--square", "0,0,20"}, QStringList{"--page"}})
    {
        RunResult result = Run(mode + QStringList{"notes.png"});
        EXPECT_EQ(result.nExit, 2);
        // Comparing the whole error output, not searching in it, is what proves the file is named
        // just once.
        EXPECT_EQ(result.strErr, "glyra-ocr: notes.png is not an image Glyra can read\n");
        result = Run(mode + QStringList{"cut.png"});
        EXPECT_EQ(result.nExit, 2);
        EXPECT_EQ(result.strErr, "glyra-ocr: cut.png is a PNG image whose data ends early\n");
    }
}

} // namespace
