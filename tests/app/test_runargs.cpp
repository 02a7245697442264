// SPDX-License-Identifier: GPL-3.0-or-later
// run.sh changes into the checkout before starting the program: the file names given to it
// are made whole first, options and the values of Qt's options are left as they are.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList WholeArgs(const QString& strFolder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(strFolder);
    process.start("bash", QStringList{GLYRA_SOURCE_DIR "/tools/whole-args.sh"} + arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {"(failed)", QString::fromUtf8(process.readAllStandardError())};
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    lines.removeLast(); // after the last line's end
    return lines;
}

TEST(RunScriptTest, FileNamesAreMadeWholeBeforeTheFolderChanges)
{
    QTemporaryDir dir;
    const QString strHere = QDir(dir.path()).canonicalPath();
    const struct
    {
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {{}, {}},
        {{"docs/file.rtf"}, {strHere + "/docs/file.rtf"}},
        {{"/abs/file.rtf"}, {"/abs/file.rtf"}},
        {{"my letter.rtf"}, {strHere + "/my letter.rtf"}},
        {{"-platform", "offscreen", "a.rtf"}, {"-platform", "offscreen", strHere + "/a.rtf"}},
        {{"-style", "fusion", "-reverse", "a.rtf"}, {"-style", "fusion", "-reverse", strHere + "/a.rtf"}},
        {{"--print", "a.rtf"}, {"--print", strHere + "/a.rtf"}},
        {{"--print=a.rtf"}, {"--print=" + strHere + "/a.rtf"}},
        {{"--version"}, {"--version"}},
        {{"--", "-dash.rtf"}, {"--", strHere + "/-dash.rtf"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WholeArgs(strHere, c.arguments), c.expected) << c.arguments.join(' ').toStdString();
}

} // namespace
