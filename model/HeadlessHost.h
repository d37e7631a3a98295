// A window that is not there: a client area of a settable size where nothing is drawn and no menu
// pops up. Runs the model without any windowing system (benchmarks, fuzzing).
#pragma once

#include "model/ModelHost.h"

namespace tamble {

class HeadlessHost : public ModelHost, public StringCanvas, public SceneSurface {
 public:
  HeadlessHost(int client_width = 640, int client_height = 480)
      : width(client_width), height(client_height) {}

  int width;  // client area, pixels
  int height;

  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  StringCanvas& Canvas() override { return *this; }
  void ClientToScreen(int x, int y, int* screen_x, int* screen_y) const override {
    *screen_x = x;
    *screen_y = y;
  }
  void PopupMenuAt(int, int) override {}
  void SetPenColor(Colour) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Repaint() override {}
};

}  // namespace tamble
