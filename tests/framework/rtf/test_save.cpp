// SPDX-License-Identifier: GPL-3.0-or-later
// Saving through a temporary file: a failed save leaves the previous file whole.

#include "framework/rtf/rtfcodec.h"
#include "tests/framework/rtf/rtftestdoc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#if defined(__unix__)
#include <sys/resource.h>

#include <csignal>
#endif

namespace {
// Tests SaveRtf on real files in temporary folders: a good save replaces the old file, and a
// failed one reports an error status and leaves what was there. The helpers ReadAll and WriteAll
// set up and inspect the files without using the codec; ReadAll gives empty bytes for a file it
// cannot open, so a missing file shows up as a mismatch. On Unix a lowered file-size limit stands
// in for a full disk.
QByteArray ReadAll(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because the ASSERT macros need it. A failure here is recorded but leaves only this
// helper; the calling test goes on.
void WriteAll(const QString& strPath, const QByteArray& data)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
}

TEST(RtfSave, WritesAFileThatReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath(QStringLiteral("文档.rtf"));
    // Puts a file in place first, so the save has to replace one and not merely create it. The
    // file name is Chinese to cover paths outside ASCII.
    WriteAll(strPath, "old contents");
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("识别的文字\nsecond line"));
    QString strError;
    ASSERT_EQ(SaveRtf(strPath, doc, &strError), RtfSaveStatus::Ok) << strError.toStdString();
    // Comparing with a second WriteRtf call works because the same document gives the same bytes
    // each time.
    EXPECT_EQ(ReadAll(strPath), WriteRtf(doc));
    QTextDocument back;
    ASSERT_TRUE(ReadRtf(ReadAll(strPath), &back).IsComplete());
    EXPECT_EQ(PlainText(back), QStringLiteral("识别的文字\nsecond line"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
}

TEST(RtfSave, AMissingFolderFailsToOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("x"));
    QString strError;
    EXPECT_EQ(SaveRtf(dir.filePath(QStringLiteral("no/such/folder/a.rtf")), doc, &strError), RtfSaveStatus::OpenFailed);
    EXPECT_FALSE(strError.isEmpty());
}

TEST(RtfSave, AFolderInTheWayIsLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    // A file inside makes the folder non-empty and proves afterwards that its contents survived.
    WriteAll(strPath + QStringLiteral("/inside"), "keep");
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("x"));
    EXPECT_NE(SaveRtf(strPath, doc), RtfSaveStatus::Ok);
    EXPECT_EQ(ReadAll(strPath + QStringLiteral("/inside")), QByteArray("keep"));
}

#if defined(__unix__)
// A disk that fills up half-way (a file-size limit makes writes fail even for root). A small
// document stays in the file's buffer until the flush; a large one fails in write().
class RtfSaveFullDisk : public testing::TestWithParam<int>
{
};

TEST_P(RtfSaveFullDisk, AFailedWriteKeepsThePreviousFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath(QStringLiteral("doc.rtf"));
    const QByteArray old = "{\\rtf1 the previous version}";
    WriteAll(strPath, old);
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("很长的文字").repeated(GetParam()));
    ASSERT_GT(WriteRtf(doc).size(), 2048);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that SaveRtf can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers only the soft limit. The hard limit stays as it was, so the process may raise the
    // soft one again without privileges.
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString strError;
    const RtfSaveStatus status = SaveRtf(strPath, doc, &strError);
    // The limit applies to the whole process, including a test log written to a file, so it is
    // lifted before any of the checks below can print.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    // Either status is right: where the error appears depends on whether the text overflows the
    // buffer during writing or first reaches the disk at the final flush.
    EXPECT_TRUE(status == RtfSaveStatus::WriteFailed || status == RtfSaveStatus::CommitFailed)
        << static_cast<int>(status);
    EXPECT_FALSE(strError.isEmpty());
    EXPECT_EQ(ReadAll(strPath), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("doc.rtf")});
}

// A page's worth of text (inside the buffer) and a long document (beyond it).
INSTANTIATE_TEST_SUITE_P(DocumentSizes, RtfSaveFullDisk, testing::Values(60, 20000));
#endif
} // namespace
