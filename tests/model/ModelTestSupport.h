// Small helpers for model tests: a fake window and scene builders.
#pragma once

#include <string>
#include <vector>

#include "model/Structure.h"

namespace tamble::testing {

struct Segment {
  Colour colour;
  int x1, y1, x2, y2;
  bool operator==(const Segment& o) const {
    return colour == o.colour && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
  }
};

// A window of a given client size that records what the model draws and asks of it.
class FakeHost : public ModelHost, public StringCanvas, public SceneSurface {
 public:
  explicit FakeHost(int width = 640, int height = 480) : width_(width), height_(height) {}

  int ClientWidth() const override { return width_; }
  int ClientHeight() const override { return height_; }
  StringCanvas& Canvas() override { return *this; }
  void ClientToScreen(int x, int y, int* sx, int* sy) const override {
    *sx = x + origin_x;
    *sy = y + origin_y;
  }
  void PopupMenuAt(int sx, int sy) override { popups.push_back({sx, sy}); }

  void SetPenColor(Colour colour) override { pen_ = colour; }
  void MoveTo(int x, int y) override {
    cx_ = x;
    cy_ = y;
  }
  void LineTo(int x, int y) override {
    segments.push_back({pen_, cx_, cy_, x, y});
    log.push_back("line");
    cx_ = x;
    cy_ = y;
  }
  void Repaint() override {
    ++repaints;
    segments.clear();
    log.push_back("repaint");
  }

  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  int origin_x = 0;  // screen position of the client area's origin
  int origin_y = 0;
  std::vector<Segment> segments;  // lines drawn since the last repaint
  std::vector<std::string> log;   // "repaint" and "line", in order
  std::vector<std::pair<int, int>> popups;
  int repaints = 0;

 private:
  int width_, height_;
  Colour pen_ = 0;
  int cx_ = 0, cy_ = 0;
};

// A model on a fake window with quiet physics: no gravity, no repulsion, 2D, no damping unless a
// test sets it.
struct Scene {
  explicit Scene(int width = 640, int height = 480) : host(width, height), model(&host) {
    model.surface = &host;
    model.is3D = false;
    model.repel = 0;
    model.gravity = 0;
  }
  Ball& PlaceBall(double x, double y, double z = 500) {
    Ball& n = model.AddBall(0, 0, 0);
    n.x = x;
    n.y = y;
    n.z = z;
    return n;
  }
  FakeHost host;
  Structure model;
};

// Two balls on a horizontal line, `distance` apart, joined by one string.
inline void TwoBallsOneString(Scene& scene, double distance, double x = 100, double y = 100) {
  scene.PlaceBall(x, y);
  scene.PlaceBall(x + distance, y);
  scene.model.JoinBalls(0, 1);
}

}  // namespace tamble::testing
