// SPDX-License-Identifier: GPL-3.0-or-later
// The image pane following the pointer over a 300-dpi A4 page in 24 bits (2480 x 3508): one
// pointer move and the repaint it causes, against drawing the page the way every paint would
// without the pane's converted copy.

#include "image/dib.h"
#include "tests/framework/testsupport.h"
#include "tests/image/bmpbuilder.h"
#include "tests/imageview/paneharness.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPageWidth = 2480;
constexpr int kPageHeight = 3508;

// Paper with a grid of dark strokes, so that the page is no flat colour.
CBmpBuilder Page(std::uint16_t nBitCount = 24)
{
    CBmpBuilder page(kPageWidth, kPageHeight, nBitCount);
    if (nBitCount == 1)
        page.Colors({0x000000, 0xFFFFFF});
    else if (nBitCount == 8)
    {
        std::vector<std::uint32_t> ramp;
        for (std::uint32_t i = 0; i < 256; ++i)
            ramp.push_back(i * 0x010101);
        page.Colors(ramp);
    }
    for (int y = 0; y < kPageHeight; ++y)
        for (int x = 0; x < kPageWidth; ++x)
        {
            const bool bInk = (x % 37 < 3) || (y % 41 < 2);
            page.Pixel(x, y,
                       nBitCount == 1   ? (bInk ? 0 : 1)
                       : nBitCount == 8 ? (bInk ? 30 : 230)
                                        : (bInk ? 0x202020 : 0xE8E4DC));
        }
    return page;
}

// Counts the paints the pane's viewport receives.
class CPaintCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }
    long m_nPaints = 0;
};

struct CPaneFixture
{
    explicit CPaneFixture(std::uint16_t nBitCount)
    {
        const std::vector<std::uint8_t> packed = Page(nBitCount).PackedDib();
        app.Doc().GetDib().PastePackedDib(packed.data(), packed.size());
        app.Doc().UpdateGreyLevels(false);
        app.Doc().UpdateAllViews(nullptr, HINT_NEW_IMAGE);
        app.Frame().resize(1280, 960);
        app.Frame().show();
        QApplication::processEvents();
        app.Pane().viewport()->installEventFilter(&counter);
    }
    CTempProfile profile;
    testpane::CPaneApp app{12, 12};
    CPaintCounter counter;
};

void BM_PointerMoveWithRepaint(benchmark::State& state)
{
    CPaneFixture fixture(static_cast<std::uint16_t>(state.range(1)));
    CImageView& pane = fixture.app.Pane();
    pane.ResizeSquare(static_cast<std::int32_t>(state.range(0)) - pane.GetSquareSize());
    QWidget* pViewport = pane.viewport();
    const int nSpan = std::max(1, pViewport->width() - 100);
    int i = 0;
    for (auto _ : state)
    {
        const QPointF pt(10 + (i * 7) % nSpan, 10 + (i * 3) % 300);
        ++i;
        QMouseEvent event(QEvent::MouseMove, pt, pViewport->mapToGlobal(pt), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pViewport, &event);
        // The repaint the move asked for: painted into the window and flushed.
        QApplication::processEvents();
    }
    state.counters["paints_per_move"] =
        benchmark::Counter(static_cast<double>(fixture.counter.m_nPaints) / static_cast<double>(std::max<long>(1, i)));
}
// The square's side (the default, and one as wide as a third of the page) and the page's depth.
BENCHMARK(BM_PointerMoveWithRepaint)
    ->ArgNames({"side", "bits"})
    ->Args({32, 24})
    ->Args({800, 24})
    ->Args({32, 8})
    ->Args({32, 1})
    ->Unit(benchmark::kMicrosecond);

// What one paint would cost if the page were converted anew for it: the whole page drawn
// through the image class onto a canvas of the pane's size.
void BM_PaintThroughDibEachTime(benchmark::State& state)
{
    CDib dib;
    const std::vector<std::uint8_t> packed = Page().PackedDib();
    dib.PastePackedDib(packed.data(), packed.size());
    QImage canvas(1200, 900, QImage::Format_RGB32);
    for (auto _ : state)
    {
        QPainter painter(&canvas);
        dib.Paint(painter, 0, 0, kPageWidth, kPageHeight, 0, 0);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_PaintThroughDibEachTime)->Unit(benchmark::kMillisecond);

} // namespace
