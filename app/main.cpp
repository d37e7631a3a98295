// Tamble's entry: a window with a ring of twelve balls, stepped every 50 ms.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include "app/SceneView.h"
#include "model/NodeBond.h"
#include "model/Random.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tamble");

  QMainWindow window;
  window.setWindowTitle("Tamble");
  auto* view = new tamble::SceneView(&window);
  window.setCentralWidget(view);
  window.resize(640, 480);
  window.show();

  tamble::NodeBond model(view);
  model.is3D = false;
  model.back_shape = view;
  view->SetModel(&model);

  // The start ring: twelve balls at random places inside a 10-pixel margin, each joined to the next.
  tamble::RandomSource& random = tamble::SharedRandom();
  for (int i = 0; i < 12; ++i) {
    const int y = 10 + random.Below(view->height() - 20);
    const int x = 10 + random.Below(view->width() - 20);
    model.AddNode(x, y, 500);
  }
  for (int i = 0; i < 12; ++i) model.JoinNodes(i, (i + 1) % 12);

  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&model] { model.Step(true); });
  timer.start(50);
  return QApplication::exec();
}
