// The design window: its layout, LoadFromMainWindow, the six colour buttons, the picture dialog and the three
// check boxes, on a fake main window with prompts answered in advance.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "clock/ModelLock.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "settings/DataFolder.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/helpers/LanguageScope.h"
#include "tests/helpers/ScriptedPrompts.h"
#include "tests/helpers/ShownTexts.h"
#include "ui/scene/QtColour.h"
#include "ui/tool_windows/DesignWindow.h"
#include "ui/tool_windows/MainWindowAccess.h"

using namespace tamble;
using tamble::testing::ScriptedPrompts;

namespace {

// The main window as the design window sees it: a model, the background settings, and a record of
// the repaints and window colours asked for.
class FakeMain : public MainWindowAccess {
 public:
  // The port is built on the recorder, so the MIDI side of an edit ends in memory rather than at a
  // device.
  FakeMain() : port(recorder), model(nullptr) {}

  // Every call builds a new ModelEdit over the same lock, model and port, so edits by the window
  // land in the model that the tests read directly.
  ModelEdit Edit() override { return ModelEdit(lock, model, port); }
  std::unique_ptr<MidiOutput> OpenMidiDevice(int id) override { return port.OpenDevice(id); }
  // Handed out by reference: a test can set bg before showing the window and read back afterwards
  // what the window wrote.
  BackgroundState& Background() override { return bg; }
  void RepaintBackground() override { ++repaints; }
  void SetWindowColour(Colour colour) override { window_colours.push_back(colour); }

  ModelLock lock;
  // Must stay declared before port. Members are constructed in declaration order and destroyed in
  // reverse, so the recorder exists for as long as the port that refers to it.
  MidiRecorder recorder;
  MidiPort port;
  Structure model;
  BackgroundState bg;
  int repaints = 0;
  std::vector<Colour> window_colours;
};

// Three balls, the middle one deleted (its shape hidden), with known colours.
void AddBalls(Structure& model) {
  // Set before the balls are added, because AddBall gives a new ball the model's current pen and
  // brush. Both values read the same in either byte order, so they can be compared without
  // thinking about red and blue.
  model.col_ball_pen = 0x111111;
  model.col_ball_brush = 0x222222;
  for (int i = 0; i < 3; ++i) model.AddBall(10 + 20 * i, 10, 500);
  // Marked by hand rather than removed, so the ball keeps its place in the list and loops over
  // model.balls still visit its shape.
  model.balls[1]->alive = false;
  model.balls[1]->shape->visible = false;
}

// The result is RGB32; tests that store it as the current background convert it to BGR888 first,
// the format the window is expected to leave there.
QImage Picture(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The patterns of a Qt filter entry "Description (*.a *.b)".
QStringList PatternsOf(const QString& entry) {
  // The greedy first group makes the capture the last bracket pair, which must end the entry. "A
  // (x) (*.a *.b)" gives "*.a" and "*.b". This matters because a description may carry a bracketed
  // pattern of its own. An entry without such an ending gives an empty list.
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^(.*)\\(([^()]*)\\)$")).match(entry);
  return m.hasMatch() ? m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

bool Matches(const QStringList& patterns, const QString& name) {
  for (const QString& p : patterns) {
    // The converted wildcard is anchored at both ends, so "*.bmp" rejects "a.bmp.txt". Matching is
    // case-sensitive, so "A.BMP" needs a pattern of its own; that is what lets the filter test
    // tell whether both cases are listed.
    if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
            .match(name)
            .hasMatch())
      return true;
  }
  return false;
}

// The array order is the tag order, and must agree with FieldOfTag and with the table in
// WindowAndControls. The tag must lie in 0 to 5.
QPushButton* ColourButton(DesignWindow& dlg, int tag) {
  QPushButton* buttons[] = {dlg.background_colour_button,  dlg.ball_pen_colour_button,
                            dlg.ball_fill_colour_button,   dlg.silent_string_colour_button,
                            dlg.long_string_colour_button, dlg.short_string_colour_button};
  return buttons[tag];
}

// Pairs each button with the model colour it edits: tag 0 is the background, 1 and 2 the ball's
// pen and brush, 3 to 5 the three string colours. It returns a reference into the model, so a
// caller that wants the old value has to copy it before the click.
Colour& FieldOfTag(Structure& model, int tag) {
  Colour* fields[] = {&model.background,      &model.col_ball_pen,  &model.col_ball_brush,
                      &model.col_line_normal, &model.col_line_long, &model.col_line_short};
  return *fields[tag];
}

}  // namespace

// Each test builds its own FakeMain and DesignWindow, so settings and repaint counts do not carry
// over. The temporary folder is shared by all tests, hence the different names for the files they
// write.
class DesignWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // A failure here makes Qt Test skip the remaining tests, so none of them runs without a folder
  // to write to.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void WindowAndControls();
  void LayoutHoldsInEitherLanguage_data();
  void LayoutHoldsInEitherLanguage();
  void ColourButtons_data();
  void ColourButtons();
  void ColourButtonsCancelledChangeNothing();
  void FormShowLoadsFromTheMainWindow();
  void CheckBoxesWriteThrough();
  void PictureDialogSetupAndRememberedEntry();
  void FilterEntriesMatchBothCases();
  void PickingAPictureSwitchesItOnAndKeepsStretch_data();
  void PickingAPictureSwitchesItOnAndKeepsStretch();
  void CancelledOrMissingPictureChangesNothing();
  void UndecodablePictureIsReportedAndChangesNothing();

 private:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Removed together with its contents when the test object is destroyed.
  QTemporaryDir dir_;
};

// No LanguageScope is set here, so the expected captions rely on Japanese being the language in
// force at the start.
void DesignWindowTest::WindowAndControls() {
  FakeMain main;
  DesignWindow dlg(main, nullptr);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("デザイン"));
  QVERIFY(dlg.windowFlags() & Qt::Tool);
  // Above the main window as its tool window, not above every window on the desktop.
  QVERIFY(!(dlg.windowFlags() & Qt::WindowStaysOnTopHint));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  QCOMPARE(dlg.minimumSize(), QSize(347, 201));
  QCOMPARE(dlg.maximumSize(), QSize(347, 201));
  QCOMPARE(dlg.HelpContext(), 5);

  QCOMPARE(dlg.colours_group->title(), QStringLiteral("配色(&C)"));
  QCOMPARE(dlg.colours_group->geometry(), QRect(6, 7, 335, 81));
  QCOMPARE(dlg.picture_group->title(), QStringLiteral("背景画像(&I)"));
  QCOMPARE(dlg.picture_group->geometry(), QRect(6, 96, 335, 57));

  // One row per colour button, indexed by tag. Places are relative to the group box, not to the
  // window.
  struct Button {
    const char* caption;
    QRect place;
  };
  const Button buttons[] = {
      {"背景", QRect(10, 16, 57, 57)},      {"輪郭", QRect(112, 16, 70, 25)},
      {"内部", QRect(184, 16, 70, 25)},     {"通常時", QRect(112, 48, 70, 25)},
      {"伸びた時", QRect(184, 48, 70, 25)}, {"縮んだ時", QRect(256, 48, 70, 25)},
  };
  for (int tag = 0; tag < 6; ++tag) {
    QPushButton* b = ColourButton(dlg, tag);
    QCOMPARE(b->text(), QString::fromUtf8(buttons[tag].caption));
    QCOMPARE(b->geometry(), buttons[tag].place);
    QCOMPARE(b->parentWidget(), dlg.colours_group);
    // The tag is also stored on the button as a dynamic property, and has to equal its index in
    // ColourButton.
    QCOMPARE(b->property("Tag").toInt(), tag);
  }
  QStringList labels;
  for (QLabel* l : dlg.colours_group->findChildren<QLabel*>()) labels << l->text();
  QVERIFY(labels.contains(QStringLiteral("球")));
  QVERIFY(labels.contains(QStringLiteral("紐")));

  QVERIFY(dlg.picture_path_edit->isReadOnly());
  QCOMPARE(dlg.picture_path_edit->width(), 228);
  // Kept out of the tab order; the check leaves open whether a mouse click may focus it.
  QVERIFY(!(dlg.picture_path_edit->focusPolicy() & Qt::TabFocus));
  QCOMPARE(dlg.picture_path_edit->parentWidget(), dlg.picture_group);
  QCOMPARE(dlg.choose_picture_button->text(), QStringLiteral("..."));
  QCOMPARE(dlg.picture_box->text(), QStringLiteral("有効"));
  QCOMPARE(dlg.stretch_box->text(), QStringLiteral("拡大"));
  QCOMPARE(dlg.hide_title_bar_box->text(), QStringLiteral("最大化時にタイトルバーを隠す"));
  QCOMPARE(dlg.hide_title_bar_box->parentWidget(), &dlg);
  // QRect::bottom() is top + height - 1, here 96 + 57 - 1 = 152, so the box must start at y 152 or
  // lower down.
  QVERIFY(dlg.hide_title_bar_box->y() >= dlg.picture_group->geometry().bottom());
  // Everything fits in the window.
  for (QWidget* w : dlg.findChildren<QWidget*>()) {
    // A widget's own position is relative to its parent, so nested ones are mapped to the window
    // first. The background button at (10, 16) in a group at (6, 7) lands at (16, 23).
    const QRect r(w->mapTo(&dlg, QPoint(0, 0)), w->size());
    QVERIFY2(QRect(0, 0, 347, 201).contains(r), qPrintable(w->objectName()));
  }
}

void DesignWindowTest::LayoutHoldsInEitherLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("ja") << "ja";
  QTest::newRow("en") << "en";
}

// Every caption fits; the window is as laid out where the captions fit and grows no wider than its
// colour buttons need; the columns of colour buttons stay aligned; a change of language while the
// window is open gives what a fresh start in it would, the picture dialog's entries included.
void DesignWindowTest::LayoutHoldsInEitherLanguage() {
  QFETCH(QString, language);
  FakeMain main;
  // Built before the language scope, so this window lives through the switch, while dlg below is
  // created after it. The comparisons at the end of the test depend on this order.
  DesignWindow before(main, nullptr);
  const testing::LanguageScope scope(testing::LanguageOfRow(language));
  DesignWindow dlg(main, nullptr);
  for (DesignWindow* window : {&dlg, &before}) {
    window->show();
    // Sizes and positions are measured only once both windows are on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  QVERIFY2(testing::ClippedTexts(&dlg).isEmpty(),
           qPrintable(testing::ClippedTexts(&dlg).join(", ")));
  QCOMPARE(dlg.height(), 201);
  QVERIFY(dlg.width() >= 347);
  if (language == "ja") QCOMPARE(dlg.width(), 347);
  // As laid out, the rightmost button ends at 256 + 70 = 326 in a group 335 wide, which leaves a
  // margin of 9. That is the 9 in the width check after this loop, and the + 1 there is needed
  // because QRect::right() is x + width - 1.
  for (QGroupBox* box : {dlg.colours_group, dlg.picture_group}) {
    QVERIFY(dlg.rect().contains(box->geometry()));
    QVERIFY(box->rect().contains(box->childrenRect()));
  }
  // Grown by no more than what the colour buttons need: their right end keeps the laid-out margin.
  QVERIFY(dlg.width() == 347 ||
          dlg.short_string_colour_button->geometry().right() + 1 == dlg.colours_group->width() - 9);
  // Compared with each other rather than with 112 and 184, since a wider caption may move a whole
  // column.
  QCOMPARE(dlg.ball_pen_colour_button->x(), dlg.silent_string_colour_button->x());
  QCOMPARE(dlg.ball_fill_colour_button->x(), dlg.long_string_colour_button->x());
  QCOMPARE(testing::ShownTexts(before), testing::ShownTexts(dlg));
  QCOMPARE(testing::Geometries(before), testing::Geometries(dlg));
  if (language == "en") {
    // PictureFilters is called while the scope is active, so it has to give the entries in the
    // language of the moment.
    QStringList texts = testing::ShownTexts(dlg) + DesignWindow::PictureFilters();
    for (const QString& text : texts) QVERIFY2(!testing::HasJapanese(text), qPrintable(text));
  }
}

void DesignWindowTest::ColourButtons_data() {
  QTest::addColumn<int>("tag");
  QTest::newRow("0 background") << 0;
  QTest::newRow("1 ball outline") << 1;
  QTest::newRow("2 ball fill") << 2;
  QTest::newRow("3 silent string") << 3;
  QTest::newRow("4 stretched string") << 4;
  QTest::newRow("5 squeezed string") << 5;
}

// Runs once per tag. The answer is queued first, then the click runs the whole handler before
// returning, so model, shapes and fake main window can be checked straight away.
void DesignWindowTest::ColourButtons() {
  QFETCH(int, tag);
  FakeMain main;
  AddBalls(main.model);
  DesignWindow dlg(main, nullptr);
  ScriptedPrompts prompts;
  // A copy, because the click overwrites the field that FieldOfTag refers to.
  const Colour before = FieldOfTag(main.model, tag);
  const QColor chosen(0x12, 0x34, 0x56);
  // Red sits in the low byte: red 0x12, green 0x34 and blue 0x56 make 0x563412. Three different
  // components ensure that a swap of red and blue would show.
  const Colour chosen_colour = 0x563412;  // 0x00BBGGRR
  prompts.colour_answers.push_back(chosen);

  ColourButton(dlg, tag)->click();

  // The picker opened on the field's colour, and the field took the chosen one.
  QCOMPARE(prompts.colour_questions.size(), size_t(1));
  QCOMPARE(prompts.colour_questions[0], ToQColor(before));
  QCOMPARE(FieldOfTag(main.model, tag), chosen_colour);
  // Only the background button recolours the window.
  QCOMPARE(main.window_colours,
           tag == 0 ? std::vector<Colour>{chosen_colour} : std::vector<Colour>{});
  // The ball buttons recolour every ball, the deleted one's hidden shape too; nothing else does.
  for (const auto& ball : main.model.balls) {
    // Pen and brush are checked for every tag, so a button that changed the wrong one of the two,
    // or both, fails here.
    QCOMPARE(ball->shape->pen, tag == 1 ? chosen_colour : Colour(0x111111));
    QCOMPARE(ball->shape->brush, tag == 2 ? chosen_colour : Colour(0x222222));
  }
  if (tag == 1 || tag == 2) QVERIFY(main.repaints > 0);
  // Balls added later take the new colours as well.
  Ball& later = main.model.AddBall(100, 100, 500);
  // Compared with the model's fields rather than with constants, so the same lines hold for all
  // six tags.
  QCOMPARE(later.shape->pen, main.model.col_ball_pen);
  QCOMPARE(later.shape->brush, main.model.col_ball_brush);
}

void DesignWindowTest::ColourButtonsCancelledChangeNothing() {
  FakeMain main;
  AddBalls(main.model);
  DesignWindow dlg(main, nullptr);
  ScriptedPrompts prompts;  // no answers: every picker is cancelled
  const Structure& m = main.model;
  // col_selected has no button in this window; it is listed to show that it stays untouched as
  // well.
  const std::vector<Colour> before = {m.background,      m.col_ball_pen,  m.col_ball_brush,
                                      m.col_line_normal, m.col_line_long, m.col_line_short,
                                      m.col_selected};
  for (int tag = 0; tag < 6; ++tag) ColourButton(dlg, tag)->click();
  // Six questions prove that every button did open its picker, so the unchanged colours come from
  // the cancel and not from a button that does nothing.
  QCOMPARE(prompts.colour_questions.size(), size_t(6));
  const std::vector<Colour> after = {m.background,      m.col_ball_pen,  m.col_ball_brush,
                                     m.col_line_normal, m.col_line_long, m.col_line_short,
                                     m.col_selected};
  QCOMPARE(after, before);
  QVERIFY(main.window_colours.empty());
  QCOMPARE(main.repaints, 0);
  for (const auto& ball : m.balls) {
    QCOMPARE(ball->shape->pen, Colour(0x111111));
    QCOMPARE(ball->shape->brush, Colour(0x222222));
  }
}

void DesignWindowTest::FormShowLoadsFromTheMainWindow() {
  FakeMain main;
  // No such file is created. The test follows the path as text, from the settings to the edit
  // field.
  main.bg.BgImage = QStringLiteral("/pictures/a.png");
  main.bg.EnableBgImage = true;
  main.bg.StretchBgImage = true;
  main.bg.HideTitlebar = true;
  DesignWindow dlg(main, nullptr);
  dlg.show();
  QCOMPARE(dlg.picture_path_edit->text(), QStringLiteral("/pictures/a.png"));
  QVERIFY(dlg.picture_box->isChecked());
  QVERIFY(dlg.stretch_box->isChecked());
  QVERIFY(dlg.hide_title_bar_box->isChecked());
  QVERIFY(main.repaints > 0);  // the picture boxes changed state, and repaint as they do
  // The window has to be hidden first, or the second show() would not be a new show and nothing
  // would be reloaded.
  dlg.hide();

  // Every show reloads, and the handlers write back just what was read.
  main.bg = BackgroundState();
  // Against the first show, the picture and title-bar flags go from on to off while stretch stays
  // on. A box left over from the first load would therefore be caught, and so would a handler that
  // wrote an old state back to bg.
  main.bg.BgImage = QStringLiteral("/other/b.bmp");
  main.bg.StretchBgImage = true;
  dlg.show();
  QCOMPARE(dlg.picture_path_edit->text(), QStringLiteral("/other/b.bmp"));
  QVERIFY(!dlg.picture_box->isChecked());
  QVERIFY(dlg.stretch_box->isChecked());
  QVERIFY(!dlg.hide_title_bar_box->isChecked());
  QVERIFY(!main.bg.EnableBgImage);
  QVERIFY(main.bg.StretchBgImage);
  QVERIFY(!main.bg.HideTitlebar);
}

void DesignWindowTest::CheckBoxesWriteThrough() {
  FakeMain main;
  // The window is not shown in this test, so no load adds repaints and the counts below can be
  // exact, starting from zero.
  DesignWindow dlg(main, nullptr);

  dlg.picture_box->click();
  QVERIFY(main.bg.EnableBgImage);
  QCOMPARE(main.repaints, 1);
  dlg.picture_box->click();
  QVERIFY(!main.bg.EnableBgImage);
  QCOMPARE(main.repaints, 2);

  dlg.stretch_box->click();
  QVERIFY(main.bg.StretchBgImage);
  QCOMPARE(main.repaints, 3);

  // The title-bar flag is only read at the next maximise: nothing to repaint.
  dlg.hide_title_bar_box->click();
  QVERIFY(main.bg.HideTitlebar);
  dlg.hide_title_bar_box->click();
  QVERIFY(!main.bg.HideTitlebar);
  QCOMPARE(main.repaints, 3);
}

void DesignWindowTest::PictureDialogSetupAndRememberedEntry() {
  FakeMain main;
  DesignWindow dlg(main, nullptr);
  ScriptedPrompts prompts;
  const QStringList entries = DesignWindow::PictureFilters();
  QCOMPARE(entries.size(), 4);

  // First use, no picture yet: the folder the settings live in (not the working folder, which is
  // the program's own once it is installed), entry 1. The user switches to PNG and picks a file.
  const QString png = Path("first.png");
  // The file has to exist and decode: the second half of the test expects its folder to be
  // remembered, and a missing file leaves the old path in place.
  QVERIFY(Picture(4, 3, qRgb(0, 200, 0)).save(png));
  prompts.file_answers.push_back(png);
  // The entry the user leaves selected is answered separately from the file. entries[2] is the PNG
  // one.
  prompts.filter_answers.push_back(entries[2]);
  dlg.choose_picture_button->click();
  QCOMPARE(prompts.file_questions.size(), size_t(1));
  const FileDialogOptions& first = prompts.file_questions[0];
  QCOMPARE(first.title, QStringLiteral("背景画像の選択"));
  QCOMPARE(first.default_suffix, QStringLiteral("BMP"));
  QVERIFY(first.file_name.isEmpty());
  QCOMPARE(first.directory, tamble::DataFolder());
  // Qt separates the entries of a file dialog's filter with ";;", so splitting there must give
  // back the full list in order.
  QCOMPARE(first.filter.split(QStringLiteral(";;")), entries);
  QCOMPARE(first.selected_filter, entries[0]);

  // Next use: the folder of the picture, and the entry chosen last, even after a cancel.
  dlg.choose_picture_button->click();
  QCOMPARE(prompts.file_questions.size(), size_t(2));
  // Compared as QDir objects, so the two paths need not be spelled alike, for instance with a
  // trailing slash.
  QCOMPARE(QDir(prompts.file_questions[1].directory), QDir(dir_.path()));
  QCOMPARE(prompts.file_questions[1].selected_filter, entries[2]);
  // The answers are used up, so the second and third dialogs are both cancelled. The third shows
  // that the cancel before it did not reset the remembered entry.
  dlg.choose_picture_button->click();
  QCOMPARE(prompts.file_questions[2].selected_filter, entries[2]);
}

// Checks the patterns as text, by a case-sensitive match, so the result does not depend on how a
// platform's file dialog treats case.
void DesignWindowTest::FilterEntriesMatchBothCases() {
  struct Entry {
    const char* description;
    QStringList match;
    QStringList no_match;
  };
  const Entry expected[] = {
      {"ビットマップ (*.bmp)", {"a.bmp", "A.BMP"}, {"a.png", "a.bmp.txt"}},
      {"JPEGファイル(*.JPG)", {"a.JPG", "a.jpg", "a.jpeg", "A.JPEG"}, {"a.png", "a.gif"}},
      {"PNGファイル(*.PNG)", {"a.PNG", "a.png"}, {"a.jpg"}},
      {"GIFファイル(*.GIF)", {"a.GIF", "a.gif"}, {"a.bmp"}},
  };
  const QStringList entries = DesignWindow::PictureFilters();
  for (int i = 0; i < 4; ++i) {
    // Only the start is compared, since the patterns that count are taken from the bracket pair
    // that ends the entry.
    QVERIFY2(entries[i].startsWith(QString::fromUtf8(expected[i].description)),
             qPrintable(entries[i]));
    const QStringList patterns = PatternsOf(entries[i]);
    // An entry that PatternsOf cannot parse would pass all the no_match checks, so an empty list
    // has to fail by itself.
    QVERIFY2(!patterns.isEmpty(), qPrintable(entries[i]));
    for (const QString& name : expected[i].match) {
      QVERIFY2(Matches(patterns, name), qPrintable(entries[i] + " / " + name));
    }
    for (const QString& name : expected[i].no_match) {
      QVERIFY2(!Matches(patterns, name), qPrintable(entries[i] + " / " + name));
    }
  }
}

// All four combinations, because choosing a picture must switch the first flag on whatever it was,
// yet leave the second as it was.
void DesignWindowTest::PickingAPictureSwitchesItOnAndKeepsStretch_data() {
  QTest::addColumn<bool>("enabled_before");
  QTest::addColumn<bool>("stretch");
  QTest::newRow("off, tiled") << false << false;
  QTest::newRow("off, stretched") << false << true;
  QTest::newRow("on, tiled") << true << false;
  QTest::newRow("on, stretched") << true << true;
}

void DesignWindowTest::PickingAPictureSwitchesItOnAndKeepsStretch() {
  QFETCH(bool, enabled_before);
  QFETCH(bool, stretch);
  FakeMain main;
  main.bg.BgImage = Path("old.png");
  main.bg.picture = Picture(2, 2, qRgb(255, 0, 0)).convertToFormat(QImage::Format_BGR888);
  main.bg.EnableBgImage = enabled_before;
  main.bg.StretchBgImage = stretch;
  DesignWindow dlg(main, nullptr);
  dlg.show();
  // Taken after show(), since loading the check boxes can itself ask for repaints.
  const int repaints_before = main.repaints;

  // A Japanese name with an upper-case extension, so the path has to survive as Unicode all the
  // way from the dialog to the settings.
  const QString chosen = Path(QStringLiteral("新しい背景.PNG"));
  QVERIFY(Picture(5, 3, qRgb(0, 0, 255)).save(chosen, "PNG"));
  ScriptedPrompts prompts;
  prompts.file_answers.push_back(chosen);
  dlg.choose_picture_button->click();

  QVERIFY(main.bg.EnableBgImage);
  QVERIFY(dlg.picture_box->isChecked());
  QCOMPARE(main.bg.StretchBgImage, stretch);
  QCOMPARE(dlg.stretch_box->isChecked(), stretch);
  QCOMPARE(main.bg.BgImage, chosen);
  QCOMPARE(dlg.picture_path_edit->text(), chosen);
  // The old picture was 2 by 2 and red, so size and colour both tell whether it was replaced.
  QCOMPARE(main.bg.picture.size(), QSize(5, 3));
  QCOMPARE(main.bg.picture.format(), QImage::Format_BGR888);
  // (4, 2) is the last pixel of a 5 by 3 image, so the far corner is covered. Pure blue would come
  // out as red if the conversion to BGR888 mixed up the channels.
  QCOMPARE(main.bg.picture.pixel(4, 2), qRgb(0, 0, 255));
  QVERIFY(main.repaints > repaints_before);
  QVERIFY(prompts.errors.empty());
}

void DesignWindowTest::CancelledOrMissingPictureChangesNothing() {
  // With cancel the prompt has no answer queued; without it, the dialog returns a path at which no
  // file exists. Both must end in the same untouched state.
  for (bool cancel : {true, false}) {
    FakeMain main;
    main.bg.BgImage = Path("old.png");
    main.bg.picture = Picture(2, 2, qRgb(255, 0, 0)).convertToFormat(QImage::Format_BGR888);
    main.bg.StretchBgImage = true;
    DesignWindow dlg(main, nullptr);
    dlg.show();
    const int repaints = main.repaints;
    // QImage's cache key changes when the image is modified or replaced by a separately loaded
    // one, so an equal key shows the very same picture is still there without comparing pixels.
    const qint64 key = main.bg.picture.cacheKey();

    ScriptedPrompts prompts;
    if (!cancel) prompts.file_answers.push_back(Path("typed-but-missing.bmp"));
    dlg.choose_picture_button->click();

    QCOMPARE(prompts.file_questions.size(), size_t(1));
    QVERIFY(!main.bg.EnableBgImage);
    QVERIFY(!dlg.picture_box->isChecked());
    QVERIFY(main.bg.StretchBgImage);
    QCOMPARE(main.bg.BgImage, Path("old.png"));
    QCOMPARE(dlg.picture_path_edit->text(), Path("old.png"));
    QCOMPARE(main.bg.picture.cacheKey(), key);
    QCOMPARE(main.repaints, repaints);
    // A missing file is passed over silently, unlike one that exists but cannot be decoded, which
    // the next test expects to be reported.
    QVERIFY(prompts.errors.empty());
  }
}

void DesignWindowTest::UndecodablePictureIsReportedAndChangesNothing() {
  FakeMain main;
  main.bg.BgImage = Path("old.png");
  main.bg.picture = Picture(2, 2, qRgb(255, 0, 0)).convertToFormat(QImage::Format_BGR888);
  // Switched on beforehand, so a failed load that turned the picture off would be noticed.
  main.bg.EnableBgImage = true;
  DesignWindow dlg(main, nullptr);
  dlg.show();
  const int repaints = main.repaints;
  const qint64 key = main.bg.picture.cacheKey();

  // The whole file name is just the extension, and the content is plain text, so the name suggests
  // a JPEG that the decoder has to refuse.
  const QString text = Path(".JPG");
  {
    // The inner block destroys the QFile, which flushes and closes it, before the window tries to
    // read the file.
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture\n");
  }
  ScriptedPrompts prompts;
  prompts.file_answers.push_back(text);
  dlg.choose_picture_button->click();

  // Exactly one message, and it must name the file in the platform's own path style, with
  // backslashes on Windows.
  QCOMPARE(prompts.errors.size(), size_t(1));
  QVERIFY2(prompts.errors[0].contains(QDir::toNativeSeparators(text)),
           qPrintable(prompts.errors[0]));
  QVERIFY(main.bg.EnableBgImage);
  QVERIFY(dlg.picture_box->isChecked());
  QCOMPARE(main.bg.BgImage, Path("old.png"));
  QCOMPARE(dlg.picture_path_edit->text(), Path("old.png"));
  QCOMPARE(main.bg.picture.cacheKey(), key);
  // Even the failed attempt may not ask for a repaint, as the background on screen is still the
  // right one.
  QCOMPARE(main.repaints, repaints);
}

// Supplies main() with the application object that widgets need, then runs the private slots. The
// .moc include has to follow because a class with Q_OBJECT is defined in this .cpp rather than in
// a header.
QTEST_MAIN(DesignWindowTest)
#include "DesignWindowTest.moc"
