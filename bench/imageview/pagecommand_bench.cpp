// SPDX-License-Identifier: GPL-3.0-or-later
// Recognize Page in the window as the user runs it: the layout, the recognition of every cell
// with the shipped model, the insertion of the text with its candidates into the text pane
// and the repaint that follows, on a sample page set twice on one sheet (640 and 528
// characters). The window is busy for this long.

#include "image/dib.h"
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"
#include "tests/imageview/paneharness.h"

#include <QApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

struct SamplePage
{
    const char* pszName;
    int nCharSet;
};

const SamplePage kPages[] = {
    {"page-traditional-24bit", 2},
    {"page-simplified-8bit", 1},
};

// The sample page twice, one below the other, in its own depth and colour table.
std::vector<std::uint8_t> DoubledPage(const CDib& dib)
{
    const DibSize size = dib.GetImageSize();
    const std::uint16_t nBits = static_cast<std::uint16_t>(dib.GetBitCount());
    CBmpBuilder page(size.cx, 2 * size.cy, nBits);
    if (nBits <= 8)
    {
        std::vector<std::uint32_t> colors;
        for (std::uint32_t i = 0; i < (1u << nBits); ++i)
            colors.push_back(dib.GetPaletteEntry(i) & 0xFFFFFF);
        page.Colors(colors);
    }
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x)
        {
            const std::uint32_t nValue = dib.GetPixel(x, y);
            page.Pixel(x, y, nValue);
            page.Pixel(x, y + size.cy, nValue);
        }
    return page.PackedDib();
}

// The characters of the text, without its line and paragraph ends.
int CountCharacters(const CGlyraView& text)
{
    int nChars = 0;
    for (const QChar ch : text.document()->toRawText())
        if (ch != QChar::LineSeparator && ch != QChar::ParagraphSeparator)
            ++nChars;
    return nChars;
}

void BM_RecognizePage(benchmark::State& state)
{
    const SamplePage& sample = kPages[state.range(0)];
    CTempProfile profile;
    CMessageRecorder messages;
    testpane::CPaneApp app(-1, 0);
    const std::string strModel = GLYRA_MODEL_DIR;
    if (!app.LoadMainEngine(strModel))
    {
        state.SkipWithError("the model cannot be loaded");
        return;
    }
    CDib sheet;
    std::ifstream file(std::string(GLYRA_SAMPLES_DIR) + "/" + sample.pszName + ".bmp", std::ios::binary);
    if (!file || !sheet.Read(file))
    {
        state.SkipWithError("the sample page cannot be read");
        return;
    }
    const std::vector<std::uint8_t> packed = DoubledPage(sheet);
    app.Doc().GetDib().PastePackedDib(packed.data(), packed.size());
    app.Doc().UpdateGreyLevels(false);
    app.Doc().UpdateAllViews(nullptr, HINT_NEW_IMAGE);
    app.Frame().ExecuteCommand(sample.nCharSet == 2 ? ID_CHARSET_TRADITIONAL : ID_CHARSET_SIMPLIFIED);
    app.Frame().resize(1280, 900);
    app.Frame().show();
    QApplication::processEvents();

    CGlyraView& text = app.Text();
    int nChars = 0;
    for (auto _ : state)
    {
        app.Frame().ExecuteCommand(ID_RECOGNIZE_PAGE);
        // The text pane lays out and paints the new text before the window answers again.
        QApplication::processEvents();
        state.PauseTiming();
        nChars = CountCharacters(text);
        text.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(sample.pszName);
    state.counters["characters"] = static_cast<double>(nChars);
    state.counters["chars_per_s"] = benchmark::Counter(
        static_cast<double>(nChars) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (!messages.Messages().empty())
        state.SkipWithError("the page was refused");
}
BENCHMARK(BM_RecognizePage)->ArgName("page")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The insertion alone: 640 characters in lines of 20, each with ten candidates, into the text
// pane, and its repaint.
void BM_InsertRecognizedText(benchmark::State& state)
{
    CTempProfile profile;
    testpane::CPaneApp app(12, 12);
    app.Frame().resize(1280, 900);
    app.Frame().show();
    QApplication::processEvents();
    std::vector<CRecognizedChar> chars(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < chars.size(); ++i)
    {
        chars[i].wCode = static_cast<std::uint16_t>(0x4E00 + i % 500);
        chars[i].candidates.nCount = 10;
        for (int k = 0; k < 10; ++k)
        {
            chars[i].candidates.codes[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(0x4E00 + (i + k) % 500);
            chars[i].candidates.distances[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
        }
        chars[i].afterBreak = i % 20 == 19 ? CRecognizedChar::Break::Line : CRecognizedChar::Break::None;
    }
    CGlyraView& text = app.Text();
    for (auto _ : state)
    {
        text.InsertRecognizedText(chars);
        QApplication::processEvents();
        state.PauseTiming();
        text.clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRecognizedText)->ArgName("chars")->Arg(640)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
