// The rubber model: every ball and string on the main window, the physical, sound and colour
// parameters, and the transient state that the simulation step, the mouse handlers and the sound
// rules share. One object per run, owned by the main window.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/BallShape.h"
#include "model/Colour.h"
#include "model/HelperChoice.h"
#include "model/HelperThread.h"
#include "model/ModelHost.h"
#include "model/ModelSnapshot.h"
#include "model/Repulsion.h"
#include "model/Scale.h"
#include "sound/MidiPort.h"

namespace tamble {

// Depth runs from 0 (farthest from the viewer) to kDepthRange (nearest). The middle is where every
// ball lies in 2D mode and where the step recentres the structure in 3D.
constexpr int kDepthRange = 1000;
constexpr int kMiddleDepth = 500;

// One ball. Positions are client pixels of the top-left corner of its shape; depth runs 0 to
// kDepthRange (larger is nearer the viewer). Velocities are pixels (depth units) per tick.
struct Ball {
  double x = 0;
  double y = 0;
  double z = 0;
  double vx = 0;
  double vy = 0;
  double vz = 0;
  std::unique_ptr<BallShape> shape;  // owned by the model through this record
  bool alive = true;                 // false once the ball is deleted; the record keeps its index
  bool held = false;    // held by the mouse: Step leaves x and y alone, mouse moves drag it
  bool marked = false;  // picked by a right-click; the popup's delete command acts on it
};

// One string between two balls, given by their indices.
struct String {
  int ball1 = 0;
  int ball2 = 0;
  double length = 0;      // pixels (3D distance in 3D mode), measured by the last Step
  bool alive = true;      // false once cut; the record stays so that rejoining reuses it
  bool selected = false;  // drawn in col_selected; at most one string is selected
  int channel = 0;        // MIDI channel of the note the string last started
  int note = 0;           // that note's number
  int velocity = 0;       // that note's velocity
  int remain = 0;         // ticks until the note is switched off; above 0 while it sounds
};

// Ordered lists with stable indices: records are only appended; deletion marks them dead. Only
// Clear and Compact remove entries.
using BallList = std::vector<std::unique_ptr<Ball>>;
using StringList = std::vector<std::unique_ptr<String>>;

enum class MouseButton { Left, Right, Middle };

class Structure {
 public:
  // The owner (may be null in tests: then the client area is 0 x 0 and nothing is drawn).
  explicit Structure(ModelHost* owner);
  ~Structure();
  Structure(const Structure&) = delete;
  Structure& operator=(const Structure&) = delete;

  // --- Fields, in the order the rest of the program knows them ---------------------------------
  ModelHost* host;                    // the owner window (borrowed)
  MidiPort* midi_port = nullptr;      // MIDI output (borrowed); null means silent
  BallList balls;                     // the balls
  StringList strings;                 // the strings
  SceneSurface* surface = nullptr;    // repainted by Draw before the strings (borrowed)
  int Volume = 0;                     // MIDI channel volume 0..127 (kept for the windows)
  double decay = 0.5;                 // velocity kept per tick (1 = no damping, 0 = no inertia)
  int max_speed = 20;                 // speed limit, pixels per tick
  int best_len = 60;                  // rest length of every string, pixels
  double hardness = 1.0;              // spring stiffness multiplier
  double repel = 1.0;                 // ball-to-ball repulsion multiplier
  double gravity = 0.0;               // added to every ball's vy each tick; positive pulls down
  int ball_d = 12;                    // ball diameter, pixels
  bool is3D = true;                   // 3D mode (the owner overwrites it from the settings at once)
  Colour background = 0;              // window colour
  Colour col_ball_pen = 0xFFFFFF;     // ball outline
  Colour col_ball_brush = 0x808080;   // ball fill
  Colour col_line_normal = 0x800000;  // silent string
  Colour col_line_long = 0xFFFF00;    // string sounding on ch_long
  Colour col_line_short = 0xFF00FF;   // string sounding on ch_short
  Colour col_selected = 0x0000FF;     // selected string; fill of a ball while pressed
  bool allow_join = true;             // dragging a ball onto another joins them
  bool allow_cut = true;              // dragging a ball far tears its over-stretched strings
  int ch_long = 0;                    // MIDI channel of over-stretched strings
  int ch_short = 1;                   // MIDI channel of compressed strings
  int pitch_bend = 0;                 // 1: the step sends pitch bend; anything else: none
  Scale scale = Scale::kNone;         // the scale every note started is moved into; none: as chosen
  int scale_key = 0;                  // the scale's key, a pitch class: 0 is C, 11 is B
  int grab_x = 0;                     // cursor inside the pressed ball's shape at the last press
  int grab_y = 0;
  int center_x;                       // mean x of the live balls, recomputed every tick
  int center_y;                       // mean y of the live balls
  int center_z = kMiddleDepth;        // mean depth of the live balls, before the depth shift
  String* selected_string = nullptr;  // the selected string, or null
  int last_note = -1;                 // last note started by any string; -1 none yet
  double mean_stretch = 0.0;          // mean length ratio of the strings that sounded last tick

  // --- The cursor over the background (the hover brake) ----------------------------------------
  // The cursor is over the window's background at client point (x, y): each step brakes the ball
  // nearest to it.
  void HoverAt(int x, int y);
  // The cursor left the background (it is over a ball or another window): no braking.
  void HoverOff() { hover = false; }
  bool Hovering() const { return hover; }
  int HoverX() const { return mouse_x; }
  int HoverY() const { return mouse_y; }

  // --- Lifecycle ---------------------------------------------------------------------------------
  // Frees every ball, shape and string and empties both lists; parameters and transient fields
  // stay. Also drops the selection, which would otherwise point at a freed string.
  void Clear();

  // --- Simulation (one tick) ---------------------------------------------------------------------
  // Lends the step a second thread for its quadratic loop (borrowed; null, the default: the step
  // runs on the calling thread alone). The step takes it where it has made the loop faster on this
  // machine (HelperChoice). The results are the same to the last bit either way.
  void LendHelper(HelperThread* helper) { helper_ = helper; }
  // Advances the model one tick. `full` false skips the sound and repulsion stages. It draws
  // nothing: whoever ticks publishes the frame afterwards (Draw).
  void Step(bool full);
  // Normalises (x, y, z) in place, honouring is3D; a zero vector becomes a random axis.
  void UnitVector(double& x, double& y, double& z);
  // Depth order of two balls: (a.z - b.z) truncated toward zero.
  static int CompareDepth(const Ball& a, const Ball& b);

  // --- Drawing -----------------------------------------------------------------------------------
  // Publishes a frame: repaints the scene through `surface`, then draws every live string on the
  // host's canvas, and tells `surface` the frame is done.
  void Draw();
  // Draws every live string on `canvas` in the colour of its state.
  void DrawStrings(StringCanvas& canvas) const;
  // The pen colour of a string in its present state.
  Colour StringColour(const String& string) const;
  // One place in the stacking order: a shape's stack_order and its ball's index.
  using StackEntry = std::pair<uint64_t, uint32_t>;
  // The balls whose shapes show, bottom first: by their shapes' stack_order, the list order
  // breaking ties. Fills the caller's buffer, so that a caller that keeps it allocates nothing.
  void StackingOrder(std::vector<StackEntry>& order) const;
  // The shapes of the balls that show, bottom first (StackingOrder's shapes).
  std::vector<const BallShape*> ShapesInStackingOrder() const;
  // The index of the topmost showing ball whose shape contains the client point, or -1.
  int BallAt(int x, int y) const;

  // --- Sound -------------------------------------------------------------------------------------
  // The sound stage of a full step: starts, counts down and ends the strings' notes; pitch bend.
  void SoundStage();
  // The note to play: the previous note's pitch class moved into the computed note's octave and
  // raised by a consonant interval chosen at random, brought below 128 by octaves.
  int ChooseNote(int previous, int computed);
  // Ends a sounding string's note at once (note off when a port is set) and makes it silent.
  void SilenceString(String& string);

  // --- Editing -----------------------------------------------------------------------------------
  Ball& AddBall(int x, int y, int z);
  void JoinBalls(int a, int b);
  int SelectStringAt(int px, int py);
  void CutSelectedString();
  void DeleteMarkedBall();
  // Mouse events on ball `index`; x, y are relative to the ball's shape.
  void BallMouseDown(int index, MouseButton button, bool ctrl, int x, int y);
  void BallMouseMove(int index, bool ctrl, int x, int y);
  void BallMouseUp(int index, MouseButton button, bool ctrl, int x, int y);

  // --- Shake and rotation ------------------------------------------------------------------------
  void Shake(int amplitude);
  void Stretch(double factor);
  void RotateX(double angle);
  void RotateY(double angle);
  void RotateZ(double angle);

  // --- Undo ------------------------------------------------------------------------------------
  // A copy of every ball's place, motion and liveness and of every string.
  ModelSnapshot TakeSnapshot() const;
  // Puts a snapshot back: first every sounding string ends its note (one note off each, as a cut
  // does), then the balls and strings become the snapshot's, silent, none held, marked or selected,
  // their shapes placed and stacked by depth in the colours of now; then the scene is drawn.
  void Restore(const ModelSnapshot& snapshot);

  // --- Compaction ------------------------------------------------------------------------------
  // Drops the dead balls for good and renumbers the live ones in list order (their shapes' Tag and
  // the ends of the live strings with them); dead strings stay, keeping their numbers. The model
  // file is written from a compacted model, so that its indices are those of the live balls.
  void Compact();

 private:
  int ClientWidth() const { return host ? host->ClientWidth() : 0; }
  int ClientHeight() const { return host ? host->ClientHeight() : 0; }
  // Moves a ball back inside the client area by its shape's size, leaving its velocity alone.
  void KeepInWindow(Ball& n) const;
  // A ball shape's width and height at depth z: ball_d in 2D; in 3D half of it at depth 0 and one
  // and a half times at kDepthRange.
  int BallSize(double z) const;
  // Whether a and b are indices of live balls.
  bool JoinsLiveBalls(int a, int b) const;
  // Brings a ball's shape to the top of the stacking order.
  void BringToFront(BallShape& shape) { shape.stack_order = ++stack_counter_; }

  // The live balls' positions summed for the centre (each sum truncated after every addition),
  // and how many there are.
  struct PositionSums {
    int x = 0;
    int y = 0;
    int z = 0;
    int count = 0;
  };

  // A tick of an edit's own (a stretch settling, a rotation): the step, and its frame published
  // as the clock's ticks publish theirs.
  void StepAndDraw(bool full) {
    Step(full);
    Draw();
  }

  // Stages of Step, in the order it runs them.
  void SpringStage();
  void RepulsionStage();
  void GravityStage();
  void HoverBrakeStage();
  PositionSums MotionStage(int client_width, int client_height);
  void CentreStage(const PositionSums& sums, int client_width, int client_height);
  int DepthShiftStage() const;
  void RestackStage();
  void PlacementStage(int shift);
  // The parts of the motion stage for one ball that is not held.
  void LimitSpeed(Ball& n);
  void MoveBall(Ball& n);
  void BounceOffWalls(Ball& n, int client_width, int client_height) const;
  void Damp(Ball& n) const;

  int mouse_x = 0;  // the cursor over the background, client pixels (HoverAt)
  int mouse_y = 0;
  bool hover = false;  // the cursor was last seen over the background: the hover brake is on
  uint64_t stack_counter_ = 0;
  HelperThread* helper_ = nullptr;  // the second thread of the repulsion loop, or none
  HelperChoice helper_choice_;      // whether the loop takes it, from the loop's own times
  // Scratch space of the stages, kept between steps so that a tick allocates nothing.
  // The stacking stage's depth order: (depth key, list index) of every ball, kept from one tick to
  // the next as the start of the next tick's sort, and the radix sort's second buffer.
  std::vector<std::pair<uint64_t, size_t>> depth_order_, depth_scratch_;
  std::vector<Ball*> live_;                          // the live balls, in list order
  std::vector<double> px_, py_, pz_, sx_, sy_, sz_;  // their positions and repulsion sums
  RepulsionLoop repulsion_;                          // the loop and its memory for two threads
};

}  // namespace tamble
