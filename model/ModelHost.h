// The window the model lives in, seen from the model: all the model needs of its owner. The main
// window implements it; tests use a fake.
#pragma once

#include "model/Colour.h"

namespace tamble {

// Where the strings are drawn: a pen colour and straight lines from the current point.
class StringCanvas {
 public:
  virtual ~StringCanvas() = default;
  virtual void SetPenColor(Colour colour) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
};

// The full-window layer whose repaint wipes the scene: background colour, picture and balls are
// painted anew, and the strings drawn after it go on top.
class SceneSurface {
 public:
  virtual ~SceneSurface() = default;
  virtual void Repaint() = 0;
  // The strings drawn after the last Repaint are all there: the frame is complete.
  virtual void DrawDone() {}
};

class ModelHost {
 public:
  virtual ~ModelHost() = default;

  // Client area size in pixels, read anew at every use.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // The canvas the strings are drawn on.
  virtual StringCanvas& Canvas() = 0;

  // Client pixels to screen pixels.
  virtual void ClientToScreen(int x, int y, int* screen_x, int* screen_y) const = 0;

  // Opens the window's popup menu with its top-left corner at a screen point.
  virtual void PopupMenuAt(int screen_x, int screen_y) = 0;
};

}  // namespace tamble
