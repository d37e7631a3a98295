// One frame of the scene view painted offscreen into a 1920 x 1080 image of the window's format
// (ARGB32_Premultiplied), over a stretched background picture, against the straightforward painting
// (one drawEllipse per ball, one drawLine and one pen per string) of the same scene:
//   PaintFrame/ring12       the start ring, 12 balls and 12 strings
//   PaintFrame/mesh3000     3,000 balls in a net with 6,000 strings near their rest length, 3D
//   PaintFrame/spread3000   3,000 balls at random places with 6,000 random strings, 3D: the strings
//                           cross the whole window (4.4 million string pixels), the worst case
//   RingTick/at_rest        one timer tick of the ring at rest: the step, the comparison with the
//                           frame on screen and the repaint of what changed (nothing, at rest)
//   RingTick/one_ball_moves one ball of the ring moved by 3 pixels: the model's Draw, the
//                           comparison and the repaint of the changed part of the window
// Run: build/bench/paint_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchPicture.h"
#include "bench/reference/ReferencePaint.h"
#include "model/Random.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "ui/scene/BackgroundPainter.h"
#include "ui/scene/SceneView.h"

namespace {

const QSize kClient(1920, 1080);

enum class Layout {
  kRing,    // the start ring: 12 balls at random places, 12 strings, 2D
  kMesh,    // 3,000 balls in a 60 x 50 net over the window, joined to their right and lower
            // neighbours and along some diagonals: 6,000 strings of 20 to 40 pixels, 3D
  kSpread,  // 3,000 balls at random places in a ring, plus random pairs: 6,000 strings, most of
            // them hundreds of pixels long (4.4 million string pixels), 3D; the worst case
};

// The scene view of a 1920 x 1080 window with a stretched picture and a model laid out as asked.
// One step has placed, sized and stacked the shapes, and its Draw has given the view the strings.
struct Scene {
  explicit Scene(Layout layout) : model(&view) {
    view.resize(kClient);
    background.picture = tamble::DetailedPicture(1280, 720);
    background.EnableBgImage = true;
    background.StretchBgImage = true;
    view.SetBackground(&background);
    model.is3D = layout != Layout::kRing;
    model.surface = &view;
    view.SetModel(&model);
    tamble::RandomSource random(1234);
    switch (layout) {
      case Layout::kRing: {
        for (int i = 0; i < 12; ++i) {
          const int y = 10 + random.Below(kClient.height() - 20);
          model.AddBall(10 + random.Below(kClient.width() - 20), y, tamble::kMiddleDepth);
        }
        for (int i = 0; i < 12; ++i) model.JoinBalls(i, (i + 1) % 12);
        break;
      }
      case Layout::kMesh: {
        constexpr int kColumns = 60, kRows = 50;
        for (int r = 0; r < kRows; ++r) {
          for (int c = 0; c < kColumns; ++c) {
            model.AddBall(8 + c * 32, 8 + r * 21, random.Below(1000));
          }
        }
        for (int r = 0; r < kRows; ++r) {
          for (int c = 0; c < kColumns; ++c) {
            const int i = r * kColumns + c;
            if (c + 1 < kColumns) model.JoinBalls(i, i + 1);
            if (r + 1 < kRows) model.JoinBalls(i, i + kColumns);
          }
        }
        // Diagonals down to the right, spread over the net, up to 6,000 strings.
        for (int k = 0; model.strings.size() < 6000; ++k) {
          const int i = (k * 37) % (kColumns * (kRows - 1));
          if (i % kColumns + 1 < kColumns) model.JoinBalls(i, i + kColumns + 1);
        }
        break;
      }
      case Layout::kSpread: {
        constexpr int kBalls = 3000;
        for (int i = 0; i < kBalls; ++i) {
          model.AddBall(10 + random.Below(kClient.width() - 20),
                        10 + random.Below(kClient.height() - 20), random.Below(1000));
        }
        for (int i = 0; i < kBalls; ++i) model.JoinBalls(i, (i + 1) % kBalls);
        while (model.strings.size() < 2 * kBalls) {
          model.JoinBalls(random.Below(kBalls), random.Below(kBalls));
        }
        break;
      }
    }
    model.Step(true);
    model.Draw();
  }

  tamble::SceneView view;
  tamble::Structure model;
  tamble::BackgroundState background;
};

void Counters(benchmark::State& state, const Scene& scene) {
  state.counters["balls"] = static_cast<double>(scene.model.balls.size());
  state.counters["strings"] = static_cast<double>(scene.model.strings.size());
}

void BM_PaintFrame(benchmark::State& state, Layout layout) {
  Scene scene(layout);
  QImage target(kClient, QImage::Format_ARGB32_Premultiplied);
  const QRegion all(QRect(QPoint(0, 0), kClient));
  for (auto _ : state) {
    QPainter painter(&target);
    scene.view.PaintScene(painter, all);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
  Counters(state, scene);
}

void BM_ReferencePaintFrame(benchmark::State& state, Layout layout) {
  Scene scene(layout);
  QImage target(kClient, QImage::Format_ARGB32_Premultiplied);
  tamble::BackgroundPainter background_painter;
  const std::vector<tamble::ReferenceLine> lines = tamble::RecordStrings(scene.model);
  for (auto _ : state) {
    QPainter painter(&target);
    tamble::ReferencePaint(painter, kClient, QColor(0, 0, 0), &scene.background, background_painter,
                           scene.model, lines);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
  Counters(state, scene);
}

void BM_RingTick(benchmark::State& state) {
  Scene scene(Layout::kRing);
  QImage target(kClient, QImage::Format_ARGB32_Premultiplied);
  const QRegion all(QRect(QPoint(0, 0), kClient));
  {
    QPainter painter(&target);
    scene.view.PaintScene(painter, all);
  }
  // Let the ring come to rest.
  for (int i = 0; i < 2000; ++i) {
    scene.model.Step(true);
    scene.model.Draw();
  }
  int repaints = 0;
  for (auto _ : state) {
    scene.model.Step(true);
    scene.model.Draw();
    const QRect changed = scene.view.ChangedArea();
    if (!changed.isEmpty()) {
      ++repaints;
      QPainter painter(&target);
      painter.setClipRect(changed);
      scene.view.PaintScene(painter, QRegion(changed));
    }
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["repaints"] = benchmark::Counter(repaints, benchmark::Counter::kAvgIterations);
}

void BM_RingTickOneBallMoves(benchmark::State& state) {
  Scene scene(Layout::kRing);
  QImage target(kClient, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&target);
    scene.view.PaintScene(painter, QRegion(QRect(QPoint(0, 0), kClient)));
  }
  tamble::Ball& ball = *scene.model.balls[0];
  int step = 3;
  double area = 0;
  for (auto _ : state) {
    ball.x += step;
    ball.shape->left += step;
    step = -step;
    scene.model.Draw();
    const QRect changed = scene.view.ChangedArea();
    area += changed.width() * changed.height();
    QPainter painter(&target);
    painter.setClipRect(changed);
    scene.view.PaintScene(painter, QRegion(changed));
  }
  state.counters["pixels"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
}

void Register() {
  const struct {
    const char* name;
    Layout layout;
  } scenes[] = {
      {"ring12", Layout::kRing}, {"mesh3000", Layout::kMesh}, {"spread3000", Layout::kSpread}};
  for (const auto& scene : scenes) {
    benchmark::RegisterBenchmark((std::string("PaintFrame/") + scene.name).c_str(), BM_PaintFrame,
                                 scene.layout)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("ReferencePaintFrame/") + scene.name).c_str(),
                                 BM_ReferencePaintFrame, scene.layout)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("RingTick/at_rest", BM_RingTick)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("RingTick/one_ball_moves", BM_RingTickOneBallMoves)
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  // No display needed: the view is never shown, only painted into an image.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
