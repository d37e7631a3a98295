// The parameter window on a real model: the bars' conversions, the show rules, the "▲" button, and
// the shake, stretch and rotate buttons checked on the balls they move.
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>
#include <vector>

#include "model/Random.h"
#include "settings/SettingsTable.h"
#include "tests/helpers/LanguageScope.h"
#include "tests/ui/tool_windows/ToolWindowTestSupport.h"
#include "ui/tool_windows/ParameterWindow.h"

using tamble::Ball;
using tamble::ParameterWindow;
using tamble::Structure;
using tamble::testing::FakeMainWindow;

namespace {

// Where the main window's settings live.
tamble::SettingsPlaces PlacesOf(FakeMainWindow& main) {
  // The struct holds bare addresses inside `main`, so it is cheap to build for a single call and
  // must not outlive that main window.
  tamble::SettingsPlaces places;
  places.port = &main.port;
  places.model = &main.scene.model;
  places.background = &main.background;
  return places;
}

// The settings row of the bar `tag`.
const tamble::SettingRow& RowOf(int tag) { return *tamble::ParamBarRows().at(size_t(tag)); }

// The tag of the bar of a parameter, by its settings key.
int TagOf(const char* key) {
  // Neither the row found nor its bar is checked before use, so `key` must name a row of the
  // parameters section that has a bar.
  return tamble::FindSetting(tamble::kParametersSection, key)->bar->tag;
}

// Every field the bars mirror, in tag order, compared exactly.
using Params = std::vector<double>;
// Reads the fields through the settings table and not through the window, so two snapshots tell
// whether the window changed the model, whatever its bars show. Comparing two vectors uses plain
// ==, which is stricter than QCOMPARE's fuzzy match on doubles.
Params ParamsOf(FakeMainWindow& main) {
  Params params;
  for (const tamble::SettingRow* row : tamble::ParamBarRows()) {
    params.push_back(tamble::BarValue(*row, PlacesOf(main)));
  }
  return params;
}

// Two ways to name a bar or its value label: by tag for loops and data rows, by settings key where
// a test is about one parameter.
QScrollBar* BarOf(ParameterWindow& dlg, int tag) { return dlg.Bar(tag); }
QScrollBar* BarOf(ParameterWindow& dlg, const char* key) { return dlg.Bar(TagOf(key)); }
QLabel* LabelOf(ParameterWindow& dlg, int tag) { return dlg.ValueLabel(tag); }
QLabel* LabelOf(ParameterWindow& dlg, const char* key) { return dlg.ValueLabel(TagOf(key)); }

// Field `tag` as a double, and set from one (int fields truncate).
double FieldOf(FakeMainWindow& main, int tag) {
  return tamble::BarValue(RowOf(tag), PlacesOf(main));
}

// Writes past the window straight into the field, so a test can set up a value the bar itself
// could not give, such as 150 for `ball_d`, whose bar ends at 100.
void SetField(FakeMainWindow& main, int tag, double v) {
  tamble::SettingsPlaces places = PlacesOf(main);
  tamble::SetBarValue(RowOf(tag), places, v);
}

// Gives the model the values whose labels are the widest texts the value labels show.
void ShowWidestValues(Structure& m) {
  // These values lie within the bars' ranges, so showing the window does not clamp them to
  // something narrower. `decay` is left alone: its label runs from 0.00 to 1.00 and is four
  // characters long throughout.
  m.max_speed = 50;
  m.best_len = 200;
  m.hardness = 5.0;
  m.repel = 2.0;
  m.ball_d = 100;
  m.gravity = -1.0;
}

QPushButton* ShakeButton(ParameterWindow& dlg, int tag) {
  // The position in this array is the button's tag, 0 to 5, with no range check. ShakeButtons
  // takes tags 0 to 3 and StretchButtons 4 and 5, so a reordering here breaks their data rows.
  QPushButton* buttons[] = {dlg.stop_button,       dlg.shake_low_button, dlg.shake_medium_button,
                            dlg.shake_high_button, dlg.stretch_button,   dlg.shrink_button};
  return buttons[tag];
}

QPushButton* RotateButton(ParameterWindow& dlg, int tag) {
  // Indexed by tag in pairs: 0 and 1 turn about X, 2 and 3 about Y, 4 and 5 about Z.
  // XAndYButtonsWorkOnlyIn3D relies on this when it takes tags from 4 up as the Z buttons.
  QPushButton* buttons[] = {dlg.rotate_x_plus_button, dlg.rotate_x_minus_button,
                            dlg.rotate_y_plus_button, dlg.rotate_y_minus_button,
                            dlg.rotate_z_plus_button, dlg.rotate_z_minus_button};
  return buttons[tag];
}

// The main window's log shows the whole background repainted before the model drew anything.
bool BackgroundRepaintedFirst(const FakeMainWindow& main) {
  // The emptiness check must come first, as front() and begin() + 1 need at least one entry. A log
  // of "background", "repaint" passes; one that starts with "repaint" fails, even if "background"
  // follows.
  const auto& log = main.scene.host.log;
  return !log.empty() && log.front() == "background" &&
         std::find(log.begin() + 1, log.end(), "repaint") != log.end();
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in `_data` fills a table, and the slot of
// the same name without the ending runs once for each row. Each test declares its FakeMainWindow
// before the window under test, so the window is destroyed first and its reference to the main
// window stays good.
class ParameterWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowingAgainChangesNothing();
  void EveryBarPositionSurvivesAShow();
  void ShowingBringsFieldsOntoTheirBars_data();
  void ShowingBringsFieldsOntoTheirBars();
  void ScrollBarsClampAndSignalOnlyOnChange();
  void DecayBarEnds_data();
  void DecayBarEnds();
  void GravityEndsAndTheZeroButton_data();
  void GravityEndsAndTheZeroButton();
  void LabelsUseADecimalPointInAnyLocale();
  void XAndYButtonsWorkOnlyIn3D_data();
  void XAndYButtonsWorkOnlyIn3D();
  void ShakeButtons_data();
  void ShakeButtons();
  void StretchButtons_data();
  void StretchButtons();
  void RotateButtons_data();
  void RotateButtons();
  void FrameAndLayout();
  void LayoutHoldsInEitherLanguage_data();
  void LayoutHoldsInEitherLanguage();
  void TabOrder();
  void MouseMovesOverTheWindowStopTheHoverBrake();
};

void ParameterWindowTest::ShowingAgainChangesNothing() {
  FakeMainWindow main;
  Structure& m = main.scene.model;
  m.hardness = 0.70;
  ParameterWindow dlg(main);
  dlg.show();
  // The baseline is taken after the first show, because that show may itself move fields onto
  // their bars' grid. What is tested is that the second show adds nothing.
  const Params first = ParamsOf(main);
  dlg.hide();
  dlg.show();
  QVERIFY(ParamsOf(main) == first);
  QCOMPARE(m.hardness, 0.70);
  QCOMPARE(BarOf(dlg, "hardness")->value(), 70);
  QCOMPARE(LabelOf(dlg, "hardness")->text(), QStringLiteral("0.70"));
}

// Walks each bar through its whole range and reloads the window after each step. This catches a
// conversion from field to position that is not the exact inverse of the one from position to
// field.
void ParameterWindowTest::EveryBarPositionSurvivesAShow() {
  // Whatever a bar wrote, the next show reads back the same position and rewrites nothing.
  FakeMainWindow main;
  Structure& m = main.scene.model;
  ParameterWindow dlg(main);
  dlg.show();
  for (int tag = 0; tag < dlg.BarCount(); ++tag) {
    QScrollBar* bar = BarOf(dlg, tag);
    for (int p = bar->minimum(); p <= bar->maximum(); ++p) {
      // If the bar already stands at `p`, as it may at the start of its range, setValue emits no
      // signal and writes nothing. The round trip must hold for the value found there too.
      bar->setValue(p);
      // The snapshot takes in the other bars' fields as well, so a reload that disturbs a
      // neighbour fails here too.
      const Params written = ParamsOf(main);
      const QString label = LabelOf(dlg, tag)->text();
      dlg.LoadBars();
      QVERIFY2(ParamsOf(main) == written,
               qPrintable(QStringLiteral("tag %1 position %2").arg(tag).arg(p)));
      // Cutting off the fraction would fail here: hardness at position 115 is 1.15, and 1.15 * 100
      // in doubles is 114.99999999999999, which truncates to 114.
      QCOMPARE(bar->value(), p);
      QCOMPARE(LabelOf(dlg, tag)->text(), label);
    }
  }
  // A bar's double is the double nearest the quotient: position 70 is the literal 0.7.
  BarOf(dlg, "hardness")->setValue(70);
  QCOMPARE(m.hardness, 0.7);
  // The decay bar runs backwards: position 30 gives (100 - 30) / 100 = 0.7, while its label shows
  // the complement, 0.30.
  BarOf(dlg, "decay")->setValue(30);
  QCOMPARE(m.decay, 0.7);
}

void ParameterWindowTest::ShowingBringsFieldsOntoTheirBars_data() {
  QTest::addColumn<int>("tag");
  QTest::addColumn<double>("value");
  // `shown` is what the field must hold after the show; the text in the window is `label`. The two
  // differ for decay, whose label is 1 minus the field.
  QTest::addColumn<double>("shown");
  QTest::addColumn<QString>("label");
  QTest::addColumn<int>("position");
  QTest::newRow("decay 0.5") << 0 << 0.5 << 0.5 << "0.50" << 50;
  QTest::newRow("decay above 1 clamps") << 0 << 1.2 << 1.0 << "0.00" << 0;
  QTest::newRow("max_speed 80 clamps to 50") << 1 << 80.0 << 50.0 << "50" << 50;
  // A bar writes its field only when its position changes. Here the bar already rests at its
  // minimum of 1 and 0 cannot move it lower, so the field and the label keep 0. The other rows
  // that say the bar stays rest on the same rule.
  QTest::newRow("max_speed 0: the bar stays at 1") << 1 << 0.0 << 0.0 << "0" << 1;
  QTest::newRow("best_len 500 clamps") << 2 << 500.0 << 200.0 << "200" << 200;
  QTest::newRow("hardness 0.70") << 3 << 0.70 << 0.70 << "0.70" << 70;
  // 0.7049 lands on position 70. The bar's move there writes 70 / 100 back, so the field loses its
  // last digits.
  QTest::newRow("hardness off the grid") << 3 << 0.7049 << 0.70 << "0.70" << 70;
  QTest::newRow("hardness 9 clamps") << 3 << 9.0 << 5.0 << "5.00" << 500;
  QTest::newRow("repel off the grid: the bar stays") << 4 << 0.004 << 0.004 << "0.00" << 0;
  QTest::newRow("ball_d 4: the bar stays at 8") << 5 << 4.0 << 4.0 << "4" << 8;
  QTest::newRow("ball_d 150 clamps") << 5 << 150.0 << 100.0 << "100" << 100;
  // Gravity runs from 1.00 at position 0 to -1.00 at 200, so the position is 100 - 100 * gravity:
  // 0.25 gives 75. Values without a minus get a leading space in its place.
  QTest::newRow("gravity 0.25") << 6 << 0.25 << 0.25 << " 0.25" << 75;
  QTest::newRow("gravity 0: the bar stays") << 6 << 0.0 << 0.0 << " 0.00" << 100;
  QTest::newRow("gravity -3 clamps") << 6 << -3.0 << -1.0 << "-1.00" << 200;
}

void ParameterWindowTest::ShowingBringsFieldsOntoTheirBars() {
  QFETCH(int, tag);
  QFETCH(double, value);
  QFETCH(double, shown);
  QFETCH(QString, label);
  QFETCH(int, position);
  FakeMainWindow main;
  // The field is set before the window exists, so the first show has to deal with the odd value.
  SetField(main, tag, value);
  ParameterWindow dlg(main);
  dlg.show();
  // QCOMPARE allows doubles a relative difference of about 1e-12, far too little for 0.7049 to
  // pass as 0.70. Against an expected 0.0 it accepts nothing but zero.
  QCOMPARE(FieldOf(main, tag), shown);
  QCOMPARE(LabelOf(dlg, tag)->text(), label);
  QCOMPARE(BarOf(dlg, tag)->value(), position);
}

// Follows one bar through out-of-range and repeated values. The position goes from 20 to 50, stays
// at 50 twice, then drops to 1, so exactly two signals are expected.
void ParameterWindowTest::ScrollBarsClampAndSignalOnlyOnChange() {
  FakeMainWindow main;
  ParameterWindow dlg(main);
  dlg.show();
  QScrollBar* bar = BarOf(dlg, "max_speed");
  bar->setValue(20);
  // The spy starts after the move to 20, so that move is not counted.
  QSignalSpy moved(bar, &QScrollBar::valueChanged);
  bar->setValue(999);
  QCOMPARE(bar->value(), 50);
  QCOMPARE(moved.count(), 1);
  QCOMPARE(main.scene.model.max_speed, 50);
  main.scene.model.max_speed = 7;  // written elsewhere; an unchanged position must not undo it
  bar->setValue(50);
  // 51 is clamped to 50, where the bar already stands, so it counts as no move: no signal comes
  // and the 7 in the model survives.
  bar->setValue(51);
  QCOMPARE(moved.count(), 1);
  QCOMPARE(main.scene.model.max_speed, 7);
  bar->setValue(-5);
  QCOMPARE(bar->value(), 1);
  QCOMPARE(moved.count(), 2);
  QCOMPARE(main.scene.model.max_speed, 1);
}

void ParameterWindowTest::DecayBarEnds_data() {
  QTest::addColumn<int>("action");
  QTest::addColumn<double>("decay");
  QTest::addColumn<QString>("label");
  QTest::newRow("far left") << int(QAbstractSlider::SliderToMinimum) << 1.0 << "0.00";
  QTest::newRow("far right") << int(QAbstractSlider::SliderToMaximum) << 0.0 << "1.00";
  // A page is ten positions: from 100 the bar goes to 90, where decay is (100 - 90) / 100 = 0.1
  // and the label reads 0.90.
  QTest::newRow("one page left of the right end")
      << int(QAbstractSlider::SliderPageStepSub) << 0.1 << "0.90";
}

void ParameterWindowTest::DecayBarEnds() {
  QFETCH(int, action);
  QFETCH(double, decay);
  QFETCH(QString, label);
  FakeMainWindow main;
  main.scene.model.decay = 0.0;  // the bar starts at its right end
  ParameterWindow dlg(main);
  dlg.show();
  // triggerAction moves the bar the way a key press or a click in its groove does. For the "far
  // right" row the bar is already there, so that row checks what the show itself left in the field
  // and the label.
  BarOf(dlg, "decay")->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
  QCOMPARE(main.scene.model.decay, decay);
  QCOMPARE(LabelOf(dlg, "decay")->text(), label);
}

void ParameterWindowTest::GravityEndsAndTheZeroButton_data() {
  QTest::addColumn<int>("action");  // -1: leave the bar in the middle
  QTest::addColumn<double>("gravity");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("label_after_zero");
  QTest::newRow("left end") << int(QAbstractSlider::SliderToMinimum) << 1.0 << " 1.00"
                            << " 0.00";
  QTest::newRow("right end") << int(QAbstractSlider::SliderToMaximum) << -1.0 << "-1.00"
                             << " 0.00";
  // From the middle the bar has nowhere to move, so no change of position rewrites the label, and
  // the text expected is 0.00 without the sign's place. From either end the bar's move to 100
  // leaves the padded form.
  QTest::newRow("middle") << -1 << 0.0 << " 0.00"
                          << "0.00";
}

void ParameterWindowTest::GravityEndsAndTheZeroButton() {
  QFETCH(int, action);
  QFETCH(double, gravity);
  QFETCH(QString, label);
  QFETCH(QString, label_after_zero);
  FakeMainWindow main;
  ParameterWindow dlg(main);
  dlg.show();
  // The "middle" row skips the move and so depends on a new model having gravity 0, which the next
  // check confirms.
  if (action >= 0) {
    BarOf(dlg, "gravity")->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
  }
  QCOMPARE(main.scene.model.gravity, gravity);
  QCOMPARE(LabelOf(dlg, "gravity")->text(), label);

  // After the press the field, the bar and the label must agree, whichever end the bar came from.
  // Position 100 is the middle of the range from 0 to 200.
  QTest::mouseClick(dlg.zero_gravity_button, Qt::LeftButton);
  QCOMPARE(main.scene.model.gravity, 0.0);
  QCOMPARE(BarOf(dlg, "gravity")->value(), 100);
  QCOMPARE(LabelOf(dlg, "gravity")->text(), label_after_zero);
}

void ParameterWindowTest::LabelsUseADecimalPointInAnyLocale() {
  const QLocale saved;
  // setlocale returns a pointer to text that a later call may overwrite, so the name is copied
  // into a string before the locale is changed.
  const std::string saved_c = std::setlocale(LC_ALL, nullptr);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // Only where the system has the locale; QLocale's default is switched either way.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  FakeMainWindow main;
  main.scene.model.hardness = 0.7;
  main.scene.model.gravity = -0.5;
  ParameterWindow dlg(main);
  dlg.show();
  const QString hard = LabelOf(dlg, "hardness")->text();
  const QString grav = LabelOf(dlg, "gravity")->text();
  // Both locales are put back before the checks: a failing QCOMPARE returns from the test at once
  // and would leave the German settings to the tests that follow. With a decimal comma the first
  // text would be 0,70.
  std::setlocale(LC_ALL, saved_c.c_str());
  QLocale::setDefault(saved);
  QCOMPARE(hard, QStringLiteral("0.70"));
  QCOMPARE(grav, QStringLiteral("-0.50"));
}

void ParameterWindowTest::XAndYButtonsWorkOnlyIn3D_data() {
  QTest::addColumn<bool>("is3D");
  QTest::newRow("2D") << false;
  QTest::newRow("3D") << true;
}

void ParameterWindowTest::XAndYButtonsWorkOnlyIn3D() {
  QFETCH(bool, is3D);
  // A new main window for each button keeps the speed given by one press, and its entries in the
  // log, out of the next button's checks.
  for (int tag = 0; tag < 6; ++tag) {
    FakeMainWindow main;
    Structure& m = main.scene.model;
    m.is3D = is3D;
    main.scene.PlaceBall(1900, 1900, 400);
    main.scene.PlaceBall(2100, 2100, 600);
    // The balls lie 100 off this centre on x, y and z, on opposite sides, so a turn about
    // whichever axis has something to move.
    m.center_x = 2000;
    m.center_y = 2000;
    m.center_z = 500;
    ParameterWindow dlg(main);
    dlg.EnableXYRotation(is3D);
    dlg.show();
    QPushButton* button = RotateButton(dlg, tag);
    const bool z_button = tag >= 4;
    QCOMPARE(button->isEnabled(), is3D || z_button);

    // A disabled button swallows the click. In 2D the X and Y buttons must therefore leave the
    // ball at rest and the log without a repaint.
    QTest::mouseClick(button, Qt::LeftButton);
    const Ball& n = *m.balls[0];
    const bool moved = n.vx != 0 || n.vy != 0 || n.vz != 0;
    QVERIFY2(moved == (is3D || z_button), qPrintable(button->text()));
    QCOMPARE(BackgroundRepaintedFirst(main), is3D || z_button);
  }
}

void ParameterWindowTest::ShakeButtons_data() {
  QTest::addColumn<int>("tag");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("amplitude");
  // With amplitude 0 the test expects a full stop and not a push of size 0: the speeds the balls
  // had must be gone.
  QTest::newRow("stop") << 0 << "止" << 0;
  QTest::newRow("weak") << 1 << "弱" << 10;
  QTest::newRow("middle") << 2 << "中" << 50;
  QTest::newRow("strong") << 3 << "強" << 400;
}

void ParameterWindowTest::ShakeButtons() {
  QFETCH(int, tag);
  QFETCH(QString, caption);
  QFETCH(int, amplitude);
  FakeMainWindow main;
  Structure& m = main.scene.model;
  for (int i = 0; i < 3; ++i) {
    Ball& n = main.scene.PlaceBall(1500 + 400 * i, 2000);
    // The balls start with a speed of their own, different on each axis, so the test can tell a
    // push that is added to the speed from one that replaces it, and notices swapped axes.
    n.vx = 1;
    n.vy = -2;
    n.vz = 3;
  }
  ParameterWindow dlg(main);
  dlg.show();
  QPushButton* button = ShakeButton(dlg, tag);
  QCOMPARE(button->text(), caption);
  QCOMPARE(button->property("Tag").toInt(), tag);

  // The draws the shake will take, in its order: vx, vy, vz of each ball in turn.
  tamble::RandomSource draws = tamble::SharedRandom();
  // `draws` is a copy of the shared source, so the click does not advance it and it yields the
  // same numbers again. Nothing may draw between the copy and the click, or the two run out of
  // step.
  QTest::mouseClick(button, Qt::LeftButton);

  QVERIFY(BackgroundRepaintedFirst(main));
  for (int i = 0; i < 3; ++i) {
    const Ball& n = *m.balls[static_cast<size_t>(i)];
    // Stopping must also leave the balls where they are, so the positions are compared with those
    // they were placed at.
    if (amplitude == 0) {
      QCOMPARE(n.vx, 0.0);
      QCOMPARE(n.vy, 0.0);
      QCOMPARE(n.vz, 0.0);
      QCOMPARE(n.x, 1500.0 + 400 * i);
      QCOMPARE(n.y, 2000.0);
      continue;
    }
    const double start[3] = {1, -2, 3};
    const double got[3] = {n.vx, n.vy, n.vz};
    for (int axis = 0; axis < 3; ++axis) {
      // The remainder runs from 0 to 99, so the push lies between +0.50 and -0.49 times the
      // amplitude. With amplitude 50, a remainder of 30 gives (0.5 - 0.30) * 50 = 10, and 0 gives
      // the largest push, 25.
      const double push = (0.5 - (draws.Next() % 100) * 0.01) * amplitude;
      QVERIFY2(std::abs(got[axis] - (start[axis] + push)) < 1e-9,
               qPrintable(QStringLiteral("ball %1 axis %2").arg(i).arg(axis)));
    }
    // Each ball took one free step by its new velocity.
    QVERIFY(std::abs(n.x - (1500 + 400 * i + n.vx)) < 1e-9);
    QVERIFY(std::abs(n.y - (2000 + n.vy)) < 1e-9);
  }
}

void ParameterWindowTest::StretchButtons_data() {
  QTest::addColumn<int>("tag");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("longer");
  QTest::newRow("stretch") << 4 << "伸" << true;
  QTest::newRow("shrink") << 5 << "縮" << false;
}

void ParameterWindowTest::StretchButtons() {
  QFETCH(int, tag);
  QFETCH(QString, caption);
  QFETCH(bool, longer);
  FakeMainWindow main;
  Structure& m = main.scene.model;
  // `best_len` equals the 60 handed to the helper below, which gives the distances checked at the
  // end their scale.
  m.best_len = 60;
  m.max_speed = 20;
  m.decay = 0.5;
  tamble::testing::TwoBallsOneString(main.scene, 60, 2000, 2000);
  ParameterWindow dlg(main);
  dlg.show();
  // Taken after the show, which may itself move fields, so the comparison at the end is about the
  // press alone.
  const Params before = ParamsOf(main);
  QPushButton* button = ShakeButton(dlg, tag);
  QCOMPARE(button->text(), caption);

  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(BackgroundRepaintedFirst(main));
  const double distance = std::hypot(m.balls[1]->x - m.balls[0]->x, m.balls[1]->y - m.balls[0]->y);
  // Measured against the length of 60, stretching must more than double the distance, and
  // shrinking must bring it below two thirds.
  if (longer) {
    QVERIFY2(distance > 120, qPrintable(QString::number(distance)));
  } else {
    QVERIFY2(distance < 40, qPrintable(QString::number(distance)));
  }
  // However the press reaches the new distance, `best_len`, `max_speed`, `decay` and the other
  // fields behind the bars must read exactly as before it.
  QVERIFY(ParamsOf(main) == before);
}

void ParameterWindowTest::RotateButtons_data() {
  // Ball 0 sits 100 pixels off the centre along the first turning axis, ball 1 opposite it; with
  // no strings, no damping and no speed limit, ball 0's velocity after the press is the whole kick
  // towards its position turned by 45 degrees: (-30, +70) or (-30, -70) on the two axes.
  QTest::addColumn<int>("tag");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("is3D");
  QTest::addColumn<QVector<double>>("offset");
  QTest::addColumn<QVector<double>>("velocity");
  // A turn by 45 degrees takes (100, 0) to about (70.7, 70.7), which the expected speeds count as
  // 70: 70 - 100 = -30 along the first axis and 70 - 0 = +70 along the second. The minus buttons
  // flip the sign of the second.
  QTest::newRow("X+") << 0 << "X+" << true << QVector<double>{0, 100, 0}
                      << QVector<double>{0, -30, 70};
  QTest::newRow("X-") << 1 << "X-" << true << QVector<double>{0, 100, 0}
                      << QVector<double>{0, -30, -70};
  QTest::newRow("Y+") << 2 << "Y+" << true << QVector<double>{100, 0, 0}
                      << QVector<double>{-30, 0, 70};
  QTest::newRow("Y-") << 3 << "Y-" << true << QVector<double>{100, 0, 0}
                      << QVector<double>{-30, 0, -70};
  QTest::newRow("Z+ in 2D") << 4 << "Z+" << false << QVector<double>{100, 0, 0}
                            << QVector<double>{-30, 70, 0};
  QTest::newRow("Z- in 2D") << 5 << "Z-" << false << QVector<double>{100, 0, 0}
                            << QVector<double>{-30, -70, 0};
  QTest::newRow("Z+ in 3D") << 4 << "Z+" << true << QVector<double>{100, 0, 0}
                            << QVector<double>{-30, 70, 0};
}

void ParameterWindowTest::RotateButtons() {
  QFETCH(int, tag);
  QFETCH(QString, caption);
  QFETCH(bool, is3D);
  QFETCH(QVector<double>, offset);
  QFETCH(QVector<double>, velocity);
  FakeMainWindow main;
  Structure& m = main.scene.model;
  m.is3D = is3D;
  // A decay of 1.0 is the setting without damping; a smaller value would leave less of the kick to
  // compare.
  m.decay = 1.0;
  m.center_x = 2000;
  m.center_y = 2000;
  m.center_z = 500;
  main.scene.PlaceBall(2000 + offset[0], 2000 + offset[1], 500 + offset[2]);
  main.scene.PlaceBall(2000 - offset[0], 2000 - offset[1], 500 - offset[2]);
  ParameterWindow dlg(main);
  dlg.EnableXYRotation(is3D);
  dlg.show();
  // The kick is 70 on one axis and about 76 in all, so a limit of 50 would fall short of it.
  m.max_speed = 1000;  // beyond the bar, so set after the show, which would bring it to 50
  QPushButton* button = RotateButton(dlg, tag);
  QCOMPARE(button->text(), caption);
  QCOMPARE(button->property("Tag").toInt(), tag);

  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(BackgroundRepaintedFirst(main));
  const Ball& n = *m.balls[0];
  QCOMPARE(n.vx, velocity[0]);
  QCOMPARE(n.vy, velocity[1]);
  QCOMPARE(n.vz, velocity[2]);
}

void ParameterWindowTest::FrameAndLayout() {
  FakeMainWindow main;
  ShowWidestValues(main.scene.model);
  ParameterWindow dlg(main);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("パラメータ"));
  QVERIFY(dlg.windowFlags().testFlag(Qt::Tool));
  // Above the main window as its tool window, not above every window on the desktop.
  QVERIFY(!dlg.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  QCOMPARE(dlg.HelpContext(), 4);
  // Sizeable in height only.
  QCOMPARE(dlg.minimumWidth(), dlg.maximumWidth());
  // Checked before the show, so it is the size the window was built with that must leave room to
  // grow and to shrink.
  QVERIFY(dlg.minimumHeight() < dlg.height() && dlg.height() < dlg.maximumHeight());
  dlg.show();

  // "▲" is centred under the gravity bar's middle, below the bar.
  const QRect bar = BarOf(dlg, "gravity")->geometry();
  const QRect zero = dlg.zero_gravity_button->geometry();
  QCOMPARE(dlg.zero_gravity_button->text(), QStringLiteral("▲"));
  // QRect::center works in whole pixels, so widths of different parity can put two centred
  // controls one pixel apart.
  QVERIFY(std::abs(zero.center().x() - bar.center().x()) <= 1);
  QVERIFY(zero.top() > bar.bottom());
  // Every control fits the laid-out client area, the button rows their group boxes, and every
  // text its place.
  QVERIFY(dlg.rect().contains(dlg.childrenRect()));
  QVERIFY2(tamble::testing::ClippedLabels(&dlg).isEmpty(),
           qPrintable(tamble::testing::ClippedLabels(&dlg).join(", ")));
  QVERIFY(dlg.rotate_group->geometry().top() > dlg.shake_group->geometry().bottom());
  for (QGroupBox* box : {dlg.shake_group, dlg.rotate_group}) {
    QVERIFY(box->rect().contains(box->childrenRect()));
  }
}

void ParameterWindowTest::LayoutHoldsInEitherLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("ja") << "ja";
  QTest::newRow("en") << "en";
}

// Every caption fits its place, the window keeps its laid-out width where the captions fit and is
// no wider than its widest row of controls needs, and changing the language while the window is
// open gives the window a fresh start in that language would.
void ParameterWindowTest::LayoutHoldsInEitherLanguage() {
  QFETCH(QString, language);
  FakeMainWindow main;
  ShowWidestValues(main.scene.model);
  ParameterWindow before(main);  // made in Japanese, then switched
  // The scope must be a named variable to last for the whole test. It is declared after `main` and
  // `before`, so the language is put back while those two still exist.
  const tamble::testing::LanguageScope scope(tamble::testing::LanguageOfRow(language));
  ParameterWindow dlg(main);
  // Both windows are shown and waited for, so the texts and geometries compared below are those of
  // windows in the same state.
  for (ParameterWindow* window : {&dlg, &before}) {
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  QVERIFY2(tamble::testing::ClippedLabels(&dlg).isEmpty(),
           qPrintable(tamble::testing::ClippedLabels(&dlg).join(", ")));
  QVERIFY(dlg.rect().contains(dlg.childrenRect()));
  for (QGroupBox* box : {dlg.shake_group, dlg.rotate_group}) {
    QVERIFY(box->rect().contains(box->childrenRect()));
    // The buttons lie below the frame's top line and title, not on them.
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
      // The group's contentsRect leaves out its frame and title, which is why this check is needed
      // on top of the one that the box holds its children.
      QVERIFY2(button->geometry().top() >= box->contentsRect().top(),
               qPrintable(QStringLiteral("%1: %2 above %3")
                              .arg(button->text())
                              .arg(button->geometry().top())
                              .arg(box->contentsRect().top())));
    }
  }
  // 210 is the laid-out width. The Japanese captions must fit it exactly as it is, while the other
  // language may widen the window within the limits checked next.
  QVERIFY(dlg.width() >= 210);
  if (language == "ja") QCOMPARE(dlg.width(), 210);
  // Grown only as far as the shake buttons reach, or the bars' left end moved.
  const int buttons_right = dlg.shake_group->x() + dlg.shrink_button->geometry().right() + 1;
  const QRect bar = BarOf(dlg, 0)->geometry();
  QVERIFY2(dlg.width() == 210 || bar.width() == 120 || buttons_right == dlg.width() - 19 - 7,
           qPrintable(QString::number(dlg.width())));
  const int gravity_middle = BarOf(dlg, "gravity")->geometry().center().x();
  QVERIFY(std::abs(dlg.zero_gravity_button->geometry().center().x() - gravity_middle) <= 1);
  // `before` changed language while it existed and `dlg` was made in that language. Equal texts
  // and equal geometries show that switching leaves nothing behind from the first language.
  QCOMPARE(tamble::testing::ShownTexts(before), tamble::testing::ShownTexts(dlg));
  QCOMPARE(tamble::testing::Geometries(before), tamble::testing::Geometries(dlg));
  if (language == "en") {
    for (const QString& text : tamble::testing::ShownTexts(dlg)) {
      QVERIFY2(!tamble::testing::HasJapanese(text), qPrintable(text));
    }
  }
}

void ParameterWindowTest::TabOrder() {
  FakeMainWindow main;
  ParameterWindow dlg(main);
  // The bars of the settings table top to bottom, "▲", the shake and the rotate buttons.
  QList<QWidget*> expected;
  for (const tamble::SettingRow* row : tamble::ParamBarRows()) {
    // The bars are looked up by the object names in the settings table, so a bar added there joins
    // the expected order by itself.
    expected << dlg.findChild<QScrollBar*>(QString::fromLatin1(row->bar->bar_name));
  }
  for (const char* name :
       {"ZeroGravityButton", "StopButton", "ShakeLowButton", "ShakeMediumButton", "ShakeHighButton",
        "StretchButton", "ShrinkButton", "RotateXPlusButton", "RotateXMinusButton",
        "RotateYPlusButton", "RotateYMinusButton", "RotateZPlusButton", "RotateZMinusButton"}) {
    expected << dlg.findChild<QPushButton*>(QString::fromLatin1(name));
  }
  // findChild gives null for a name it does not know. This has to be caught before the walk, which
  // starts by dereferencing the first entry.
  QVERIFY(!expected.contains(nullptr));
  QList<QWidget*> chain;
  QWidget* w = expected.front();
  do {
    // The focus chain is a ring through the window's widgets, including labels and group boxes
    // that Tab skips, so those are filtered out. Starting at the first bar lines the ring up with
    // the expected list.
    if (w->focusPolicy() & Qt::TabFocus) chain << w;
    w = w->nextInFocusChain();
  } while (w != expected.front());
  QCOMPARE(chain, expected);
}

void ParameterWindowTest::MouseMovesOverTheWindowStopTheHoverBrake() {
  FakeMainWindow main;
  ParameterWindow dlg(main);
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  const QPoint bare(8, 180);
  // A child at this point would take the mouse move in place of the window, and the test would no
  // longer check the bare background.
  QVERIFY(dlg.childAt(bare) == nullptr);
  main.scene.model.HoverAt(0, 0);
  QTest::mouseMove(&dlg, bare);
  // The move reaches the window through the event loop, so the check is repeated until it holds or
  // times out.
  QTRY_VERIFY(!main.scene.model.Hovering());
}

// QTEST_MAIN supplies main() and the QApplication the widgets need. The .moc file has to be
// included below it because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(ParameterWindowTest)
#include "ParameterWindowTest.moc"
