// The background under the scene, painted as the 50 ms repaint paints it into a 1920 x 1080
// ARGB32_Premultiplied surface: the picture stretched or tiled (the laid-out picture is kept between
// paints), colour only, and the first paint after a resize (the layout itself).
#include <benchmark/benchmark.h>

#include <QPainter>

#include "bench/BenchPicture.h"
#include "settings/BackgroundState.h"
#include "ui/scene/BackgroundPainter.h"

namespace {

const QSize kClient(1920, 1080);

void PaintRepeatedly(benchmark::State& state, bool enable, bool stretch) {
  QImage target(kClient, QImage::Format_ARGB32_Premultiplied);
  tamble::BackgroundState bg;
  bg.picture = tamble::DetailedPicture(1280, 720);
  bg.EnableBgImage = enable;
  bg.StretchBgImage = stretch;
  tamble::BackgroundPainter painter;
  for (auto _ : state) {
    QPainter p(&target);
    painter.Paint(p, kClient, QColor(0, 0, 0), bg);
    p.end();
    benchmark::DoNotOptimize(target.constBits());
  }
  if (!bg.EnableBgImage && enable) state.SkipWithError("the picture was switched off");
  state.SetItemsProcessed(state.iterations());
}

void BM_PaintStretched(benchmark::State& state) { PaintRepeatedly(state, true, true); }
void BM_PaintTiled(benchmark::State& state) { PaintRepeatedly(state, true, false); }
void BM_PaintColourOnly(benchmark::State& state) { PaintRepeatedly(state, false, false); }

// The one-off cost when the window changes size: the 1280 x 720 picture laid out anew.
void BM_LayoutAfterResize(benchmark::State& state) {
  const bool stretch = state.range(0) != 0;
  QImage target(kClient, QImage::Format_ARGB32_Premultiplied);
  tamble::BackgroundState bg;
  bg.picture = tamble::DetailedPicture(1280, 720);
  bg.EnableBgImage = true;
  bg.StretchBgImage = stretch;
  tamble::BackgroundPainter painter;
  for (auto _ : state) {
    painter.Reset();
    QPainter p(&target);
    painter.Paint(p, kClient, QColor(0, 0, 0), bg);
    p.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}

}  // namespace

BENCHMARK(BM_PaintStretched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintTiled)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintColourOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutAfterResize)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
