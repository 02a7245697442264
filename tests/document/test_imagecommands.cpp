// SPDX-License-Identifier: GPL-3.0-or-later
// The document's image commands: Load Image with its dialog folder and recent list, Reload,
// the recent images, the grey levels of each depth, what the user sees when a file cannot be
// used, and the insertion of a candidate into the text pane.
#include "document/glyraview.h"
#include "framework/cmdtarget.h"
#include "framework/profile.h"
#include "resources/resource.h"
#include "tests/document/docharness.h"
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"
#include "tests/image/imagefixtures.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QWidget>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace testpane;

namespace {

// A view that counts the new-image notices.
class CSpyView : public CView
{
public:
    // Other hints pass uncounted. The count runs on from the first load, so a test that measures a
    // later step sets m_nNewImages back to 0 just before it.
    void OnUpdate(CView*, long lHint) override
    {
        if (lHint == HINT_NEW_IMAGE)
            ++m_nNewImages;
    }
    // The widget is a member, so the pointer is valid for as long as the view lives and the caller
    // must not delete it.
    QWidget* GetWidget() override { return &m_widget; }
    int m_nNewImages = 0;

private:
    QWidget m_widget;
};

// Builds nEntries evenly spaced greys from black to white. The multiplication copies one level
// into the blue, green and red bytes: with 16 entries, entry 1 is 1 * 255 / 15 = 17, or 0x111111,
// and entry 15 is 0xFFFFFF. With 256 entries the level equals the index. nEntries must be at least
// 2, since the division is by nEntries - 1.
std::vector<std::uint32_t> GreyRamp(int nEntries)
{
    std::vector<std::uint32_t> colors;
    for (int i = 0; i < nEntries; ++i)
        colors.push_back(static_cast<std::uint32_t>(i * 255 / (nEntries - 1)) * 0x010101);
    return colors;
}

// Joins a test application, its document, a real text view and the counting view. The members are
// built in the order they are declared and destroyed in reverse, so both views go before the
// application that owns the document, and the temporary profile goes last.
class ImageCommandTest : public testing::Test
{
protected:
    // The new document comes first, then both views are attached to it, and only then does the
    // text view get its initial update, which needs a document to work on.
    ImageCommandTest()
    {
        m_app.GetDocManager()->OnFileNew();
        m_view.SetDocument(&Doc());
        m_spy.SetDocument(&Doc());
        m_view.OnInitialUpdate();
    }
    // This body runs before the members are destroyed, so both views let go of the document while
    // it still exists.
    ~ImageCommandTest() override
    {
        m_view.SetDocument(nullptr);
        m_spy.SetDocument(nullptr);
    }

    CScriptedDoc& Doc() { return m_app.Doc(); }
    // The cleaned form has forward slashes and no redundant parts, so that it can be compared as a
    // string with the path the document and the recent list hold. Messages and the profile use
    // native separators, and the tests convert for those.
    QString Path(const char* pszName) const { return QDir::cleanPath(m_profile.Dir().filePath(pszName)); }
    // Writing to a name already in use puts new content behind the same path, which the reload
    // test relies on. The check is an EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    QString Write(const char* pszName, const CBmpBuilder& bmp)
    {
        const QString strPath = Path(pszName);
        EXPECT_TRUE(WriteBytes(strPath, bmp.File()));
        return strPath;
    }
    // The answer must be set before the command runs, since the command asks the dialog while it
    // is executing. An empty path stands for a cancelled dialog.
    void LoadPath(const QString& strPath)
    {
        Doc().AnswerDialog(strPath);
        Doc().OnLoadImage();
    }
    // Returns the entries in list order, the latest first, and leaves out empty slots, so that a
    // test can compare with just the paths it expects.
    QStringList RecentImages()
    {
        QStringList list;
        for (int i = 0; i < m_app.m_pRecentImageList->GetSize(); ++i)
            if (!(*m_app.m_pRecentImageList)[i].isEmpty())
                list << (*m_app.m_pRecentImageList)[i];
        return list;
    }
    // Two things are checked apart: that the document handles the update of this command at all,
    // and, through the result, whether it enables the item.
    bool ReloadEnabled()
    {
        CCmdUI cmdUI(ID_RELOAD_IMAGE);
        EXPECT_TRUE(Doc().OnUpdateCmdMsg(cmdUI));
        return cmdUI.IsEnabled();
    }
    // A recognition through the engine alone: the ranking of the known model.
    void Recognize()
    {
        // The raster holds 16 * 16 = 256 bytes, matching the width and height passed on the next
        // line. The ASSERT leaves only this helper when it fails; the calling test goes on.
        const std::vector<std::uint8_t> raster(16 * 16, 1);
        ASSERT_NE(m_app.GetEngine().Recognize(raster.data(), 16, 16, 1), 0);
    }

    CTempProfile m_profile;
    CMessageRecorder m_messages;
    CDibMessages m_dibMessages;
    CTestApp m_app;
    CGlyraView m_view;
    CSpyView m_spy;
};

TEST_F(ImageCommandTest, LoadImageReadsTheFileAndRemembersIt)
{
    // The width of 30 differs from the height of 20, so checking cx also shows that the two were
    // not swapped.
    const QString strPath = Write("page.bmp", CBmpBuilder(30, 20, 8).Colors(GreyRamp(256)));
    LoadPath(strPath);
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 30);
    EXPECT_EQ(Doc().GetImagePath(), strPath);
    EXPECT_EQ(RecentImages(), QStringList{strPath});
    EXPECT_EQ(m_spy.m_nNewImages, 1);
    // The stored folder uses native separators and ends with one. The same string is expected
    // below as the folder in which the next dialog opens.
    EXPECT_EQ(GetProfileString("Settings", "LastImageDir"), QDir::toNativeSeparators(m_profile.Dir().path() + "/"));
    // The image is no part of the text: loading it does not modify the document.
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(m_messages.Messages().empty());

    // The next dialog starts in that folder.
    Doc().OnLoadImage();
    EXPECT_EQ(Doc().LastInitialDir(), QDir::toNativeSeparators(m_profile.Dir().path() + "/"));
}

TEST_F(ImageCommandTest, CancellingTheDialogChangesNothing)
{
    // An empty string is the answer of a dialog that was cancelled.
    Doc().AnswerDialog(QString());
    Doc().OnLoadImage();
    EXPECT_EQ(Doc().DialogCount(), 1);
    EXPECT_FALSE(Doc().GetDib().HasHeader());
    EXPECT_TRUE(Doc().GetImagePath().isEmpty());
    // The default "unset" comes back only if the key was not written, which tells a missing entry
    // from one written as empty.
    EXPECT_EQ(GetProfileString("Settings", "LastImageDir", "unset"), QString("unset"));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(ImageCommandTest, AFileThatCannotBeOpenedIsAFailedCommand)
{
    const QString strGood = Write("good.bmp", CBmpBuilder(10, 10, 24));
    LoadPath(strGood);
    // The missing file lies in another folder than the good one. If the failed command stored its
    // folder, LastImageDir would now end in "elsewhere" and the last check would notice.
    QDir(m_profile.Dir().path()).mkdir("elsewhere");
    LoadPath(Path("elsewhere/missing.bmp"));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, "Command failed.\nCannot open " +
                                                    QDir::toNativeSeparators(Path("elsewhere/missing.bmp")) +
                                                    ": no such file.");
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);
    // The width of 10 belongs to good.bmp: the failure leaves the picture, its path and the recent
    // list as the earlier load set them.
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 10);
    EXPECT_EQ(Doc().GetImagePath(), strGood);
    EXPECT_EQ(RecentImages(), QStringList{strGood});
    EXPECT_EQ(GetProfileString("Settings", "LastImageDir"), QDir::toNativeSeparators(m_profile.Dir().path() + "/"));
}

TEST_F(ImageCommandTest, AFileThatIsNoImageIsToldOnceAndChangesNothing)
{
    const QString strGood = Write("good.bmp", CBmpBuilder(10, 10, 24));
    LoadPath(strGood);
    const QString strLastDir = GetProfileString("Settings", "LastImageDir");
    // A folder of its own for the bad file, so that a wrongly stored LastImageDir would differ
    // from strLastDir.
    QDir(m_profile.Dir().path()).mkdir("notes");
    const QString strText = Path("notes/letter.bmp");
    // The name ends in .bmp but the content is plain text, so the refusal has to come from reading
    // the bytes and not from the extension.
    ASSERT_TRUE(WriteBytes(strText, {'H', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}));
    // Loading good.bmp has already raised the count to 1; from here it must stay at 0.
    m_spy.m_nNewImages = 0;
    LoadPath(strText);
    // Exactly one message: it names the file without its folder, and the recorder of the image
    // layer stays empty, so the user is not told twice.
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].strText, "letter.bmp is not an image Glyra can read");
    EXPECT_EQ(m_messages.Messages()[0].nType, MB_ICONHAND);
    EXPECT_TRUE(m_dibMessages.Texts().empty());
    EXPECT_EQ(RecentImages(), QStringList{strGood});
    EXPECT_EQ(Doc().GetImagePath(), strGood);
    EXPECT_EQ(m_spy.m_nNewImages, 0);
    EXPECT_EQ(GetProfileString("Settings", "LastImageDir"), strLastDir);
    // The picture the user had stays, with its grey levels.
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 10);
}

TEST_F(ImageCommandTest, PagesOfAFileAreShownOneAtATimeAndReloadKeepsThePage)
{
    std::vector<QImage> pages;
    // Each page has its own width, so GetImageSize().cx tells which page is shown: 30 for the
    // first, 31 for the second, 32 for the third.
    for (int nWidth : {30, 31, 32})
    {
        pages.emplace_back(nWidth, 20, QImage::Format_Grayscale8);
        // QImage leaves new pixels uninitialised, so the page is filled before it is encoded.
        pages.back().fill(200);
    }
    const QByteArray tiff = fixtures::EncodeTiffPages(pages);
    const QString strPath = Path("book.tif");
    ASSERT_TRUE(WriteBytes(strPath, std::vector<std::uint8_t>(tiff.begin(), tiff.end())));
    // Like ReloadEnabled, but for a given command. It is asked again after each step, since the
    // answer depends on the page shown at that moment.
    auto enabled = [this](int nId) {
        CCmdUI cmdUI(nId);
        EXPECT_TRUE(Doc().OnUpdateCmdMsg(cmdUI));
        return cmdUI.IsEnabled();
    };
    EXPECT_FALSE(enabled(ID_NEXT_IMAGE_PAGE));
    LoadPath(strPath);
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 30);
    EXPECT_EQ(Doc().GetPageIndicatorText(), QString("Page 1 of 3"));
    // On the first of three pages there is a next page but no previous one. On the last page,
    // further down, Next is greyed in its turn.
    EXPECT_FALSE(enabled(ID_PREV_IMAGE_PAGE));
    EXPECT_TRUE(enabled(ID_NEXT_IMAGE_PAGE));

    m_spy.m_nNewImages = 0;
    EXPECT_TRUE(Doc().OnCmdMsg(ID_NEXT_IMAGE_PAGE));
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 31);
    EXPECT_EQ(Doc().GetPageIndicatorText(), QString("Page 2 of 3"));
    // Turning a page counts as a new image for the views, with one notice for each turn.
    EXPECT_EQ(m_spy.m_nNewImages, 1);
    Doc().OnReloadImage();
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 31);
    // The page index starts at 0 while the text shown starts at 1, so index 1 is "Page 2 of 3".
    // The width of 31 above shows that the reload read that same page and did not go back to the
    // first.
    EXPECT_EQ(Doc().GetImagePage(), 1);
    EXPECT_TRUE(Doc().OnCmdMsg(ID_NEXT_IMAGE_PAGE));
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 32);
    EXPECT_FALSE(enabled(ID_NEXT_IMAGE_PAGE));
    EXPECT_TRUE(Doc().OnCmdMsg(ID_PREV_IMAGE_PAGE));
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 31);

    // A file of one page shows no page number.
    LoadPath(Write("single.bmp", CBmpBuilder(12, 10, 24)));
    EXPECT_EQ(Doc().GetPageIndicatorText(), QString());
    EXPECT_FALSE(enabled(ID_NEXT_IMAGE_PAGE));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(ImageCommandTest, APastedPictureEndsThePagingUntilAReload)
{
    QImage page(30, 20, QImage::Format_Grayscale8);
    page.fill(60);
    // Both pages are the same picture, so the width cannot tell them apart here; the page
    // indicator has to.
    const std::vector<QImage> pages(2, page);
    const QByteArray tiff = fixtures::EncodeTiffPages(pages);
    const QString strPath = Path("two.tif");
    ASSERT_TRUE(WriteBytes(strPath, std::vector<std::uint8_t>(tiff.begin(), tiff.end())));
    LoadPath(strPath);
    // The second page is chosen before the paste, so that "Page 2 of 2" at the end proves the page
    // number outlived the pasted picture. From the first page the test could not tell remembering
    // from starting over.
    ASSERT_TRUE(Doc().OnCmdMsg(ID_NEXT_IMAGE_PAGE));

    // A grey screenshot: a grey page, not one of 24 bits.
    QImage shot(17, 9, QImage::Format_RGB32);
    shot.fill(qRgb(120, 120, 120));
    QGuiApplication::clipboard()->setImage(shot);
    Doc().OnPasteImage();
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 17);
    EXPECT_EQ(Doc().GetDib().GetBitCount(), 8);
    EXPECT_EQ(Doc().GetPageIndicatorText(), QString());
    // A pasted picture belongs to no file, so the page count is 0 and the indicator is empty, as
    // opposed to a file of one page, whose indicator is empty as well.
    EXPECT_EQ(Doc().GetImagePageCount(), 0);

    // The path of the file was kept through the paste, so the reload replaces the 17 pixel wide
    // screenshot with the 30 pixel wide page.
    Doc().OnReloadImage();
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 30);
    EXPECT_EQ(Doc().GetPageIndicatorText(), QString("Page 2 of 2"));
}

TEST_F(ImageCommandTest, PngAndPdfFilesLoadLikeBitmaps)
{
    QImage grey(25, 15, QImage::Format_Grayscale8);
    grey.fill(90);
    const QString strPng = Path("scan.png");
    ASSERT_TRUE(grey.save(strPng, "png"));
    LoadPath(strPng);
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 25);
    // An 8-bit grey page has levels equal to its indexes, so entry 90 holds 90.
    EXPECT_EQ(Doc().GetGreyLevels()[90], 90);

    // The page size is in points, 72 to the inch, so 72 by 36 makes a page one inch wide and half
    // an inch high.
    const QByteArray pdf = fixtures::MakePdf({{QSizeF(72, 36), QRectF(0, 0, 10, 10)}});
    const QString strPdf = Path("page.pdf");
    ASSERT_TRUE(WriteBytes(strPdf, std::vector<std::uint8_t>(pdf.begin(), pdf.end())));
    LoadPath(strPdf);
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 300); // an inch at 300 dpi
    EXPECT_EQ(Doc().GetDib().GetBitCount(), 8);
    // The later load comes first. The extra parentheses keep the macro from taking the comma
    // between the two paths as the end of its argument.
    EXPECT_EQ(RecentImages(), (QStringList{strPdf, strPng}));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(ImageCommandTest, GreyLevelsFollowEachDepth)
{
    // An 8-bit grey ramp first, so that a 1-bit image shows which entries it leaves.
    LoadPath(Write("ramp.bmp", CBmpBuilder(4, 4, 8).Colors(GreyRamp(256))));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Doc().GetGreyLevels()[i], i);

    LoadPath(Write("bw.bmp", CBmpBuilder(8, 8, 1).Colors({0x000000, 0xFFFFFF})));
    EXPECT_EQ(Doc().GetGreyLevels()[0], 0);
    EXPECT_EQ(Doc().GetGreyLevels()[1], 255);
    // A 1-bit image sets entries 0 and 1 alone; entries 2 to 255 still hold the ramp loaded before
    // it, so entry 2 is 2.
    EXPECT_EQ(Doc().GetGreyLevels()[2], 2);
    EXPECT_EQ(Doc().GetGreyLevels()[255], 255);

    // (blue + green + red) / 3, rounded down.
    LoadPath(Write("blue.bmp", CBmpBuilder(8, 8, 1).Colors({0x000080, 0x102030})));
    // 0x000080 has one part of 128 and two of 0: 128 / 3 = 42. The other colour, 0x102030, gives
    // (16 + 32 + 48) / 3 = 32.
    EXPECT_EQ(Doc().GetGreyLevels()[0], 42);
    EXPECT_EQ(Doc().GetGreyLevels()[1], 32);

    // A 24-bit image has no colour table, and all 256 levels become 0. This also wipes the ramp,
    // so the levels checked after the 4-bit load cannot be left over from it.
    LoadPath(Write("colour.bmp", CBmpBuilder(4, 4, 24)));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Doc().GetGreyLevels()[i], 0);

    // A 4-bit page becomes an 8-bit grey one, whose levels are its indexes: no lookup is
    // refused, nothing is said.
    m_dibMessages.Clear();
    LoadPath(Write("nibbles.bmp", CBmpBuilder(4, 4, 4).Colors(GreyRamp(16)).Pixel(1, 1, 15)));
    ASSERT_EQ(Doc().GetDib().GetBitCount(), 8);
    // Index 15 of the 16-entry ramp is white, 15 * 255 / 15 = 255, and the converted page holds
    // that grey value in place of the index.
    EXPECT_EQ(Doc().GetDib().GetPixel(1, 1), 255u);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(Doc().GetGreyLevels()[i], i);
    EXPECT_TRUE(m_dibMessages.Texts().empty());
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(ImageCommandTest, GreyLevelsStartAtZero)
{
    // A fresh document of its own, not the one of the application, so nothing the fixture did can
    // have touched its levels.
    CGlyraDoc doc;
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(doc.GetGreyLevels()[i], 0);
    EXPECT_TRUE(doc.GetImagePath().isEmpty());
    EXPECT_FALSE(doc.GetDib().HasHeader());
}

TEST_F(ImageCommandTest, LoadingAgainMovesAnEntryUpButARecentImageDoesNot)
{
    const QString strA = Write("a.bmp", CBmpBuilder(10, 10, 24));
    const QString strB = Write("b.bmp", CBmpBuilder(20, 10, 24));
    LoadPath(strA);
    LoadPath(strB);
    EXPECT_EQ(RecentImages(), (QStringList{strB, strA}));
    // a.bmp is already in the list: it moves to the front and is not entered a second time.
    LoadPath(strA);
    EXPECT_EQ(RecentImages(), (QStringList{strA, strB}));

    // With a.bmp in front, the second item is b.bmp, whose width of 20 shows that it was loaded.
    // The order stays a, b although b.bmp is now the image shown.
    EXPECT_TRUE(Doc().OnCmdMsg(ID_IMAGE_MRU_FIRST + 1));
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 20);
    EXPECT_EQ(Doc().GetImagePath(), strB);
    EXPECT_EQ(RecentImages(), (QStringList{strA, strB}));
}

TEST_F(ImageCommandTest, ARecentImageThatIsNoLongerABitmapIsRemovedAMissingOneStays)
{
    const QString strA = Write("a.bmp", CBmpBuilder(10, 10, 24));
    const QString strB = Write("b.bmp", CBmpBuilder(20, 10, 24));
    const QString strC = Write("c.bmp", CBmpBuilder(30, 10, 24));
    LoadPath(strA);
    LoadPath(strB);
    LoadPath(strC);
    ASSERT_EQ(RecentImages(), (QStringList{strC, strB, strA}));

    // The file still exists but no longer holds a bitmap. Item FIRST + 1 is b.bmp here; its entry
    // is removed and c.bmp stays on view.
    ASSERT_TRUE(WriteBytes(strB, {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'}));
    EXPECT_TRUE(Doc().OnCmdMsg(ID_IMAGE_MRU_FIRST + 1));
    EXPECT_EQ(RecentImages(), (QStringList{strC, strA}));
    EXPECT_EQ(Doc().GetImagePath(), strC);
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 30) << "the picture shown stays";

    ASSERT_TRUE(QFile::remove(strA));
    // The removal moved a.bmp up into the second place, so the same command number now means
    // a.bmp. A file that is merely missing keeps its entry, since it may come back, for example
    // with its drive.
    EXPECT_TRUE(Doc().OnCmdMsg(ID_IMAGE_MRU_FIRST + 1));
    EXPECT_EQ(RecentImages(), (QStringList{strC, strA}));
    ASSERT_FALSE(m_messages.Messages().empty());
    EXPECT_EQ(m_messages.Messages().back().strText,
              "Command failed.\nCannot open " + QDir::toNativeSeparators(strA) + ": no such file.");
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 30);
}

TEST_F(ImageCommandTest, OnlyARegularFileIsOpenedAsAnImage)
{
    const QString strGood = Write("good.bmp", CBmpBuilder(10, 10, 24));
    LoadPath(strGood);
    const QString strLastDir = GetProfileString("Settings", "LastImageDir");
    // Creates a directory whose name looks like an image file, and with it the folder "elsewhere"
    // in which the pipe is made below.
    QDir(m_profile.Dir().path()).mkpath("elsewhere/folder.bmp");
    struct
    {
        QString strPath;
        const char* pszReason;
    } cases[] = {
        {Path("elsewhere/missing.bmp"), "no such file"},
        {Path("elsewhere/folder.bmp"), "it is a folder"},
#ifdef Q_OS_UNIX
        // Read without end, and an open that waits for a writer (here there is one, holding
        // bytes that are no bitmap, so that reading it ends).
        {"/dev/zero", "it is not a regular file"},
        {Path("elsewhere/pipe.bmp"), "it is not a regular file"},
#endif
    };
#ifdef Q_OS_UNIX
    // The table above holds only the path, so the pipe has to be created here, before the loop
    // reaches its case.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("elsewhere/pipe.bmp")).constData(), 0600), 0);
    // Opened for reading and writing without blocking, this descriptor does not wait for a partner
    // and keeps a writer on the pipe for the whole loop.
    const int nWriter = open(QFile::encodeName(Path("elsewhere/pipe.bmp")).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(nWriter, 0);
    const QByteArray noBitmap(64, 'x'); // more than the three commands' headers
    ASSERT_EQ(write(nWriter, noBitmap.constData(), noBitmap.size()), noBitmap.size());
#endif
    for (const auto& c : cases)
    {
        const QString strMessage =
            "Command failed.\nCannot open " + QDir::toNativeSeparators(c.strPath) + ": " + c.pszReason + ".";
        // Adding the path puts it in front, where ID_IMAGE_MRU_FIRST finds it. It also fixes the
        // list expected after each of the three commands: this path, then strGood.
        m_app.m_pRecentImageList->Add(c.strPath);
        // Reload has to come last: it needs the bad path set as the current one, while the two
        // commands before it must leave strGood in that place.
        for (int nCommand : {ID_LOAD_IMAGE, ID_IMAGE_MRU_FIRST, ID_RELOAD_IMAGE})
        {
            const std::string strName = c.strPath.toStdString() + " / " + std::to_string(nCommand);
            const std::size_t nBefore = m_messages.Messages().size();
            if (nCommand == ID_LOAD_IMAGE)
                Doc().AnswerDialog(c.strPath);
            if (nCommand == ID_RELOAD_IMAGE)
                Doc().SetImagePath(c.strPath);
            EXPECT_TRUE(Doc().OnCmdMsg(nCommand)) << strName;
            // Each command adds exactly one message. The ASSERT stops the test before back() could
            // read an older message as the answer to this command.
            ASSERT_EQ(m_messages.Messages().size(), nBefore + 1) << strName;
            EXPECT_EQ(m_messages.Messages().back().strText, strMessage) << strName;
            EXPECT_EQ(m_messages.Messages().back().nType, MB_ICONHAND) << strName;
            EXPECT_TRUE(m_dibMessages.Texts().empty()) << strName;
            EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 10) << strName;
            EXPECT_EQ(Doc().GetImagePath(), nCommand == ID_RELOAD_IMAGE ? c.strPath : strGood) << strName;
            // A path that cannot be opened keeps its place in the list, unlike a file that opens
            // but holds no image.
            EXPECT_EQ(RecentImages(), (QStringList{c.strPath, strGood})) << strName;
            EXPECT_EQ(GetProfileString("Settings", "LastImageDir"), strLastDir) << strName;
        }
        // Puts the path and the list back, so that the next case also starts with strGood alone.
        Doc().SetImagePath(strGood);
        m_app.m_pRecentImageList->Remove(0);
    }
#ifdef Q_OS_UNIX
    close(nWriter);
#endif
}

TEST_F(ImageCommandTest, RecentImageItemIsGreyedWithoutAList)
{
    CCmdUI cmdUI(ID_IMAGE_MRU_FIRST);
    // Without a list the item is greyed, yet the command still counts as handled: it returns true,
    // does nothing and gives no message.
    m_app.m_pRecentImageList.reset();
    EXPECT_TRUE(Doc().OnUpdateCmdMsg(cmdUI));
    EXPECT_FALSE(cmdUI.IsEnabled());
    EXPECT_TRUE(Doc().OnCmdMsg(ID_IMAGE_MRU_FIRST));
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(ImageCommandTest, ReloadIsGreyedUntilALoadAndReadsTheFileAgain)
{
    EXPECT_FALSE(ReloadEnabled());
    const QString strPath = Write("page.bmp", CBmpBuilder(10, 10, 24));
    // A failed load leaves no path behind, so there is still nothing to reload. It also accounts
    // for the first of the two messages counted at the end.
    LoadPath(Path("missing.bmp"));
    EXPECT_FALSE(ReloadEnabled());
    LoadPath(strPath);
    EXPECT_TRUE(ReloadEnabled());

    // The same path now holds a picture 44 wide instead of 10, so the width shows whether the
    // reload read the disk again.
    Write("page.bmp", CBmpBuilder(44, 10, 24));
    m_spy.m_nNewImages = 0;
    Doc().OnReloadImage();
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 44);
    EXPECT_EQ(m_spy.m_nNewImages, 1);
    EXPECT_EQ(RecentImages(), QStringList{strPath});

    ASSERT_TRUE(QFile::remove(strPath));
    // The file is gone: the reload fails with a message, and the 44 pixel wide picture stays on
    // view.
    Doc().OnReloadImage();
    ASSERT_EQ(m_messages.Messages().size(), 2u);
    EXPECT_EQ(m_messages.Messages().back().strText,
              "Command failed.\nCannot open " + QDir::toNativeSeparators(strPath) + ": no such file.");
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 44);
}

TEST_F(ImageCommandTest, SavingAndOpeningTheTextLeaveTheImage)
{
    const QString strPath = Write("page.bmp", CBmpBuilder(10, 10, 24));
    LoadPath(strPath);
    QTest::keyClicks(&m_view, "text");
    const QString strRtf = Path("letter.rtf");
    ASSERT_TRUE(Doc().DoSave(strRtf));
    QFile file(strRtf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // \pict is the RTF control word that starts a picture, so its absence means that the page
    // image did not get into the text file.
    EXPECT_FALSE(file.readAll().contains("\\pict")) << "the page image is not saved";
    ASSERT_TRUE(m_app.GetDocManager()->OpenDocumentFile(strRtf) != nullptr);
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 10);
    EXPECT_EQ(Doc().GetImagePath(), strPath);
    // Neither opening a text nor starting a new one clears the image: it belongs to the session of
    // the document object, not to the text.
    ASSERT_TRUE(m_app.GetDocManager()->OnFileNew());
    EXPECT_EQ(Doc().GetDib().GetImageSize().cx, 10);
}

TEST_F(ImageCommandTest, ResultClickInsertsItsSlotAndOtherCodesAreIgnored)
{
    Recognize();
    // The slot is the distance from IDC_RESULT_FIRST, so this click inserts candidate 2, the
    // third. The next two calls are refused, one for its code and one for an id past the last
    // slot, and the text holding a single character proves they inserted nothing.
    EXPECT_TRUE(Doc().OnNotify(IDC_RESULT_FIRST + 2, NM_CLICK));
    EXPECT_FALSE(Doc().OnNotify(IDC_RESULT_FIRST + 2, -5));
    EXPECT_FALSE(Doc().OnNotify(IDC_RESULT_LAST + 1, NM_CLICK));
    EXPECT_EQ(m_view.toPlainText(), QString(QChar(kSimplifiedBase + 2)));
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ImageCommandTest, NothingIsInsertedBeforeARecognitionOrBeyondTheSlots)
{
    // Slot 0 is a valid number, but without a recognition it holds no candidate, so the text stays
    // empty and unmodified.
    Doc().InsertCandidate(0);
    EXPECT_EQ(m_view.toPlainText(), QString());
    EXPECT_FALSE(Doc().IsModified());
    Recognize();
    // One number below the first slot and two above the last are ignored. Slot 11 then works, so
    // the empty text was not due to a failed recognition.
    Doc().InsertCandidate(-1);
    Doc().InsertCandidate(24);
    Doc().InsertCandidate(1000);
    EXPECT_EQ(m_view.toPlainText(), QString());
    Doc().InsertCandidate(11);
    EXPECT_EQ(m_view.toPlainText(), QString(QChar(kSimplifiedBase + 11)));
}

TEST_F(ImageCommandTest, ACandidateReplacesASelectionOfSeveralCharacters)
{
    Recognize();
    QTest::keyClicks(&m_view, "abcdef");
    QTextCursor cursor = m_view.textCursor();
    // The anchor is at 1 and the cursor moves to 5, which selects "bcde" and leaves "a" and "f"
    // around the candidate.
    cursor.setPosition(1);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect in the view only when the cursor
    // is set back.
    m_view.setTextCursor(cursor);
    Doc().InsertCandidate(0);
    EXPECT_EQ(m_view.toPlainText(), QString("a") + QChar(kSimplifiedBase) + "f");
}

TEST_F(ImageCommandTest, EachPictureOfTheTextIsAnItemOfTheDocument)
{
    EXPECT_TRUE(Doc().GetClientItems().empty());
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    // The same picture is written twice, around the letter b, as hexadecimal digits, the form in
    // which RTF carries \pngblip data. Two equal pictures must still give two items.
    const QByteArray rtf = "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 a{\\pict\\pngblip " + png.toHex() +
                           "}b{\\pict\\pngblip " + png.toHex() + "}\\par}";
    const QString strPath = Path("pictures.rtf");
    ASSERT_TRUE(WriteBytes(strPath, std::vector<std::uint8_t>(rtf.begin(), rtf.end())));
    ASSERT_TRUE(m_app.GetDocManager()->OpenDocumentFile(strPath) != nullptr);
    const auto items = Doc().GetClientItems();
    ASSERT_EQ(items.size(), 2u);
    for (const auto& pItem : items)
    {
        // Each item points back to the document that lists it and has a name.
        EXPECT_EQ(pItem->GetDocument(), &Doc());
        EXPECT_FALSE(pItem->GetName().isEmpty());
    }
}

} // namespace
