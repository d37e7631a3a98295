// The design window: its layout, FormShow, the six colour buttons, the picture dialog and the three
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

#include "dialogs/DsgnDlg.h"
#include "dialogs/MainWindowAccess.h"
#include "model/ModelLock.h"
#include "model/NodeBond.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "support/BackgroundState.h"
#include "support/QtColour.h"
#include "tests/support/LanguageScope.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/ShownTexts.h"

using namespace tamble;
using tamble::testing::ScriptedPrompts;

namespace {

// The main window as the design window sees it: a model, the background settings, and a record of
// the repaints and window colours asked for.
class FakeMain : public MainWindowAccess {
 public:
  // The model gets a null pointer where a window or host would go, so what the dialog does to it
  // shows only in its fields and in what the members below record.
  FakeMain() : port(recorder), model(nullptr) {}

  // These four hand out references, so the dialog works on the very objects a test sets up
  // beforehand and inspects afterwards.
  NodeBond& Model() override { return model; }
  TMidiPort& MidiPort() override { return port; }
  ModelLock& Lock() override { return lock; }
  BackgroundState& Background() override { return bg; }
  // Only counts; nothing is drawn. Tests compare the count with an exact number or with a value
  // noted earlier.
  void RepaintBackground() override { ++repaints; }
  // Records the colour and leaves the model alone, so a change to the model's background field has
  // to come from the dialog itself.
  void SetWindowColour(TColor colour) override { window_colours.push_back(colour); }

  ModelLock lock;
  // Declared before the port because members are built in this order and destroyed in reverse: the
  // port is constructed on the recorder, which must exist first and go last.
  MidiRecorder recorder;
  TMidiPort port;
  NodeBond model;
  BackgroundState bg;
  int repaints = 0;
  std::vector<TColor> window_colours;
};

// Three balls, the middle one deleted (its shape hidden), with known colours.
void AddBalls(NodeBond& model) {
  // The colours are set before the balls are added, because a ball's shape takes its pen and brush
  // from the model when it is added. Both values have three equal bytes, so they read the same in
  // either byte order.
  model.col_ball_pen = 0x111111;
  model.col_ball_brush = 0x222222;
  for (int i = 0; i < 3; ++i) model.AddNode(10 + 20 * i, 10, 500);
  // The ball is marked deleted by hand and stays in the vector, so loops over the nodes still
  // reach its shape.
  model.nodes[1]->alive = false;
  model.nodes[1]->shape->visible = false;
}

// A picture of one colour, to be saved as a file or put into the background state. An RGB32 pixel
// has the layout of a QRgb, so fill can take the value as it is.
QImage Picture(int w, int h, QRgb colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// The patterns of a Qt filter entry "Description (*.a *.b)".
QStringList PatternsOf(const QString& entry) {
  // The last group may hold no parentheses and must end the entry, so only the final pair counts:
  // "Text (*.a) (*.b *.c)" gives *.b and *.c. An entry without such an ending gives an empty list,
  // which the caller checks for.
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^(.*)\\(([^()]*)\\)$")).match(entry);
  return m.hasMatch() ? m.captured(2).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

// Whether one of the patterns fits the whole name. The converted wildcard is anchored and case
// counts: *.bmp fits a.bmp but neither A.BMP nor a.bmp.txt. An empty list fits nothing.
bool Matches(const QStringList& patterns, const QString& name) {
  for (const QString& p : patterns) {
    if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(name).hasMatch())
      return true;
  }
  return false;
}

// The tag is used as an index without a check, so it must be 0 to 5. The order here, in FieldOfTag
// and in the caption table of WindowAndControls has to stay the same.
QPushButton* ColourButton(TDesignDlg& dlg, int tag) {
  QPushButton* buttons[] = {dlg.ColBtn1, dlg.ColBtn2, dlg.ColBtn3,
                            dlg.ColBtn4, dlg.ColBtn5, dlg.ColBtn6};
  return buttons[tag];
}

// The model field that the button with this tag edits. The array is local but its pointers lead
// into the model, so the returned reference holds as long as the model does. The selection colour
// is absent, having no button.
TColor& FieldOfTag(NodeBond& model, int tag) {
  TColor* fields[] = {&model.background,      &model.col_ball_pen,  &model.col_ball_brush,
                      &model.col_line_normal, &model.col_line_long, &model.col_line_short};
  return *fields[tag];
}

}  // namespace

// Qt Test calls the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. Each test builds its own fake main window and
// dialog; the temporary folder is the one thing they share.
class DesignDlgTest : public QObject {
  Q_OBJECT

 private slots:
  // If this fails, Qt Test runs none of the tests, so the others may rely on the folder.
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
  // Builds a name only and creates nothing. Some tests depend on that: old.png and
  // typed-but-missing.bmp are never written to disk.
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Deleted with its contents when the test object goes. Until then a file written by one test is
  // still there for the next, so names should not clash.
  QTemporaryDir dir_;
};

void DesignDlgTest::WindowAndControls() {
  FakeMain main;
  TDesignDlg dlg(main, nullptr);
  QCOMPARE(dlg.windowTitle(), QStringLiteral("デザイン"));
  QVERIFY(dlg.windowFlags() & Qt::Tool);
  // Above the main window as its tool window, not above every window on the desktop.
  QVERIFY(!(dlg.windowFlags() & Qt::WindowStaysOnTopHint));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  QCOMPARE(dlg.minimumSize(), QSize(347, 201));
  QCOMPARE(dlg.maximumSize(), QSize(347, 201));
  QCOMPARE(dlg.HelpContext(), 5);

  QCOMPARE(dlg.GroupBox1->title(), QStringLiteral("配色(&C)"));
  // The box ends at 6 + 335 = 341, leaving the same 6 pixels on the right of the 347 wide window
  // as on the left.
  QCOMPARE(dlg.GroupBox1->geometry(), QRect(6, 7, 335, 81));
  QCOMPARE(dlg.GroupBox2->title(), QStringLiteral("背景画像(&I)"));
  QCOMPARE(dlg.GroupBox2->geometry(), QRect(6, 96, 335, 57));

  struct Button {
    const char* caption;
    QRect place;
  };
  // Listed by tag, with places relative to the group box. The last column ends at 256 + 70 = 326,
  // 9 pixels short of the 335 wide box; LayoutHoldsInEitherLanguage expects that margin to survive
  // when the window grows.
  const Button buttons[] = {
      {"背景", QRect(10, 16, 57, 57)},     {"輪郭", QRect(112, 16, 70, 25)},
      {"内部", QRect(184, 16, 70, 25)},    {"通常時", QRect(112, 48, 70, 25)},
      {"伸びた時", QRect(184, 48, 70, 25)}, {"縮んだ時", QRect(256, 48, 70, 25)},
  };
  for (int tag = 0; tag < 6; ++tag) {
    QPushButton* b = ColourButton(dlg, tag);
    QCOMPARE(b->text(), QString::fromUtf8(buttons[tag].caption));
    QCOMPARE(b->geometry(), buttons[tag].place);
    QCOMPARE(b->parentWidget(), dlg.GroupBox1);
    // The Tag property ties a button to its colour, so it is checked against the same index that
    // picks the caption and the place.
    QCOMPARE(b->property("Tag").toInt(), tag);
  }
  QStringList labels;
  for (QLabel* l : dlg.GroupBox1->findChildren<QLabel*>()) labels << l->text();
  QVERIFY(labels.contains(QStringLiteral("球")));
  QVERIFY(labels.contains(QStringLiteral("紐")));

  QVERIFY(dlg.BgImgEdit->isReadOnly());
  QCOMPARE(dlg.BgImgEdit->width(), 228);
  QVERIFY(!(dlg.BgImgEdit->focusPolicy() & Qt::TabFocus));
  QCOMPARE(dlg.BgImgEdit->parentWidget(), dlg.GroupBox2);
  QCOMPARE(dlg.BgImgBtn->text(), QStringLiteral("..."));
  QCOMPARE(dlg.BgImgCheckBox->text(), QStringLiteral("有効"));
  QCOMPARE(dlg.StretchChkBox->text(), QStringLiteral("拡大"));
  QCOMPARE(dlg.HideTbarChkBox->text(), QStringLiteral("最大化時にタイトルバーを隠す"));
  QCOMPARE(dlg.HideTbarChkBox->parentWidget(), &dlg);
  // QRect::bottom is the last row inside the rectangle, here 96 + 57 - 1 = 152, so the check box
  // has to start at 152 or below.
  QVERIFY(dlg.HideTbarChkBox->y() >= dlg.GroupBox2->geometry().bottom());
  // Everything fits in the window.
  for (QWidget* w : dlg.findChildren<QWidget*>()) {
    // A widget's own geometry is relative to its parent, and the search also finds widgets nested
    // in the group boxes, so each corner is mapped to the dialog first.
    const QRect r(w->mapTo(&dlg, QPoint(0, 0)), w->size());
    QVERIFY2(QRect(0, 0, 347, 201).contains(r), qPrintable(w->objectName()));
  }
}

void DesignDlgTest::LayoutHoldsInEitherLanguage_data() {
  QTest::addColumn<QString>("language");
  QTest::newRow("ja") << "ja";
  QTest::newRow("en") << "en";
}

// Every caption fits; the window is as laid out where the captions fit and grows no wider than its
// colour buttons need; the columns of colour buttons stay aligned; a change of language while the
// window is open gives what a fresh start in it would, the picture dialog's entries included.
void DesignDlgTest::LayoutHoldsInEitherLanguage() {
  QFETCH(QString, language);
  FakeMain main;
  // Built ahead of the language scope, so it has to follow the change while it exists; the dialog
  // built after the scope is the fresh start it is compared with.
  TDesignDlg before(main, nullptr);
  const testing::LanguageScope scope(testing::LanguageOfRow(language));
  TDesignDlg dlg(main, nullptr);
  for (TDesignDlg* window : {&dlg, &before}) {
    window->show();
    // Both windows are on screen before anything is measured, so whatever either does when shown
    // is already part of the comparison.
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  QVERIFY2(testing::ClippedTexts(&dlg).isEmpty(),
           qPrintable(testing::ClippedTexts(&dlg).join(", ")));
  QCOMPARE(dlg.height(), 201);
  QVERIFY(dlg.width() >= 347);
  if (language == "ja") QCOMPARE(dlg.width(), 347);
  for (QGroupBox* box : {dlg.GroupBox1, dlg.GroupBox2}) {
    QVERIFY(dlg.rect().contains(box->geometry()));
    // childrenRect is in the box's own coordinates, so it is held against rect() and not
    // geometry().
    QVERIFY(box->rect().contains(box->childrenRect()));
  }
  // Grown by no more than what the colour buttons need: their right end keeps the laid-out margin.
  QVERIFY(dlg.width() == 347 || dlg.ColBtn6->geometry().right() + 1 == dlg.GroupBox1->width() - 9);
  // Buttons 2 and 4 share a column, as do 3 and 5; button 6 has none above it, so there is nothing
  // to compare it with.
  QCOMPARE(dlg.ColBtn2->x(), dlg.ColBtn4->x());
  QCOMPARE(dlg.ColBtn3->x(), dlg.ColBtn5->x());
  QCOMPARE(testing::ShownTexts(before), testing::ShownTexts(dlg));
  QCOMPARE(testing::Geometries(before), testing::Geometries(dlg));
  if (language == "en") {
    // The picture filters appear in no widget of the dialog, so they are added to the shown texts
    // by hand.
    QStringList texts = testing::ShownTexts(dlg) + TDesignDlg::PictureFilters();
    for (const QString& text : texts) QVERIFY2(!testing::HasJapanese(text), qPrintable(text));
  }
}

void DesignDlgTest::ColourButtons_data() {
  QTest::addColumn<int>("tag");
  QTest::newRow("0 background") << 0;
  QTest::newRow("1 ball outline") << 1;
  QTest::newRow("2 ball fill") << 2;
  QTest::newRow("3 silent string") << 3;
  QTest::newRow("4 stretched string") << 4;
  QTest::newRow("5 squeezed string") << 5;
}

void DesignDlgTest::ColourButtons() {
  QFETCH(int, tag);
  FakeMain main;
  AddBalls(main.model);
  // The dialog is never shown here: click() runs the button's handler without a visible window,
  // and the loading done on show stays out of the test.
  TDesignDlg dlg(main, nullptr);
  ScriptedPrompts prompts;
  // A copy, not a reference, since the click overwrites the field and the picker's opening colour
  // is checked afterwards.
  const TColor before = FieldOfTag(main.model, tag);
  // Three different bytes, so that swapped channels would be noticed: red 0x12 ends up in the
  // lowest byte of the TColor and blue 0x56 in the third.
  const QColor chosen(0x12, 0x34, 0x56);
  const TColor chosen_colour = 0x563412;  // 0x00BBGGRR
  // Queued before the click, because click() returns only after the handler has run and asked its
  // question.
  prompts.colour_answers.push_back(chosen);

  ColourButton(dlg, tag)->click();

  // The picker opened on the field's colour, and the field took the chosen one.
  QCOMPARE(prompts.colour_questions.size(), size_t(1));
  QCOMPARE(prompts.colour_questions[0], ToQColor(before));
  QCOMPARE(FieldOfTag(main.model, tag), chosen_colour);
  // Only the background button recolours the window.
  QCOMPARE(main.window_colours, tag == 0 ? std::vector<TColor>{chosen_colour}
                                         : std::vector<TColor>{});
  // The ball buttons recolour every ball, the deleted one's hidden shape too; nothing else does.
  for (const auto& node : main.model.nodes) {
    QCOMPARE(node->shape->pen, tag == 1 ? chosen_colour : TColor(0x111111));
    QCOMPARE(node->shape->brush, tag == 2 ? chosen_colour : TColor(0x222222));
  }
  if (tag == 1 || tag == 2) QVERIFY(main.repaints > 0);
  // Balls added later take the new colours as well.
  Node& later = main.model.AddNode(100, 100, 500);
  QCOMPARE(later.shape->pen, main.model.col_ball_pen);
  QCOMPARE(later.shape->brush, main.model.col_ball_brush);
}

void DesignDlgTest::ColourButtonsCancelledChangeNothing() {
  FakeMain main;
  AddBalls(main.model);
  TDesignDlg dlg(main, nullptr);
  ScriptedPrompts prompts;  // no answers: every picker is cancelled
  const NodeBond& m = main.model;
  // Seven colours against six buttons: the selection colour has no button, and is included to show
  // that it stays put as well.
  const std::vector<TColor> before = {m.background,      m.col_ball_pen,  m.col_ball_brush,
                                      m.col_line_normal, m.col_line_long, m.col_line_short,
                                      m.col_selected};
  for (int tag = 0; tag < 6; ++tag) ColourButton(dlg, tag)->click();
  // Shows that each click really opened a picker; without this the test would also pass if the
  // buttons did nothing.
  QCOMPARE(prompts.colour_questions.size(), size_t(6));
  const std::vector<TColor> after = {m.background,      m.col_ball_pen,  m.col_ball_brush,
                                     m.col_line_normal, m.col_line_long, m.col_line_short,
                                     m.col_selected};
  QCOMPARE(after, before);
  QVERIFY(main.window_colours.empty());
  // Exactly zero can be expected only because the dialog was never shown: loading the boxes on
  // show may itself ask for repaints.
  QCOMPARE(main.repaints, 0);
  for (const auto& node : m.nodes) {
    QCOMPARE(node->shape->pen, TColor(0x111111));
    QCOMPARE(node->shape->brush, TColor(0x222222));
  }
}

void DesignDlgTest::FormShowLoadsFromTheMainWindow() {
  FakeMain main;
  // The path need not exist, as only its text is compared.
  main.bg.BgImage = QStringLiteral("/pictures/a.png");
  main.bg.EnableBgImage = true;
  main.bg.StretchBgImage = true;
  main.bg.HideTitlebar = true;
  TDesignDlg dlg(main, nullptr);
  dlg.show();
  QCOMPARE(dlg.BgImgEdit->text(), QStringLiteral("/pictures/a.png"));
  QVERIFY(dlg.BgImgCheckBox->isChecked());
  QVERIFY(dlg.StretchChkBox->isChecked());
  QVERIFY(dlg.HideTbarChkBox->isChecked());
  QVERIFY(main.repaints > 0);  // the picture boxes changed state, and repaint as they do
  // Calling show() on a visible window does nothing, so it has to be hidden for the next call to
  // count as a new show.
  dlg.hide();

  // Every show reloads, and the handlers write back just what was read.
  main.bg = BackgroundState();
  main.bg.BgImage = QStringLiteral("/other/b.bmp");
  // Stretch stays on while the other two flags go from on to off, so the second load has both
  // changed and unchanged boxes.
  main.bg.StretchBgImage = true;
  dlg.show();
  QCOMPARE(dlg.BgImgEdit->text(), QStringLiteral("/other/b.bmp"));
  QVERIFY(!dlg.BgImgCheckBox->isChecked());
  QVERIFY(dlg.StretchChkBox->isChecked());
  QVERIFY(!dlg.HideTbarChkBox->isChecked());
  // The state is checked as well as the boxes, because a box that changes during loading runs its
  // handler, and a handler storing another box's old value would spoil the state just read.
  QVERIFY(!main.bg.EnableBgImage);
  QVERIFY(main.bg.StretchBgImage);
  QVERIFY(!main.bg.HideTitlebar);
}

void DesignDlgTest::CheckBoxesWriteThrough() {
  FakeMain main;
  TDesignDlg dlg(main, nullptr);

  dlg.BgImgCheckBox->click();
  QVERIFY(main.bg.EnableBgImage);
  // The counts can be exact because the dialog is not shown, so each repaint comes from a click:
  // one for every change of the two picture boxes.
  QCOMPARE(main.repaints, 1);
  dlg.BgImgCheckBox->click();
  QVERIFY(!main.bg.EnableBgImage);
  QCOMPARE(main.repaints, 2);

  dlg.StretchChkBox->click();
  QVERIFY(main.bg.StretchBgImage);
  QCOMPARE(main.repaints, 3);

  // The title-bar flag is only read at the next maximise: nothing to repaint.
  dlg.HideTbarChkBox->click();
  QVERIFY(main.bg.HideTitlebar);
  dlg.HideTbarChkBox->click();
  QVERIFY(!main.bg.HideTitlebar);
  // Still 3 after two clicks on the title-bar box.
  QCOMPARE(main.repaints, 3);
}

void DesignDlgTest::PictureDialogSetupAndRememberedEntry() {
  FakeMain main;
  TDesignDlg dlg(main, nullptr);
  ScriptedPrompts prompts;
  const QStringList entries = TDesignDlg::PictureFilters();
  QCOMPARE(entries.size(), 4);

  // First use, no picture yet: no folder, entry 1. The user switches to PNG and picks a file.
  const QString png = Path("first.png");
  // The file must really exist and decode, or the pick would not be taken over and the next
  // question would have no folder to start from.
  QVERIFY(Picture(4, 3, qRgb(0, 200, 0)).save(png));
  prompts.file_answers.push_back(png);
  prompts.filter_answers.push_back(entries[2]);
  dlg.BgImgBtn->click();
  QCOMPARE(prompts.file_questions.size(), size_t(1));
  // Used only until the next click, which adds another question to the list this reference points
  // into.
  const FileDialogOptions& first = prompts.file_questions[0];
  QCOMPARE(first.title, QStringLiteral("背景画像の選択"));
  QCOMPARE(first.default_suffix, QStringLiteral("BMP"));
  QVERIFY(first.file_name.isEmpty());
  QVERIFY(first.directory.isEmpty());
  QCOMPARE(first.filter.split(QStringLiteral(";;")), entries);
  QCOMPARE(first.selected_filter, entries[0]);

  // Next use: the folder of the picture, and the entry chosen last, even after a cancel.
  dlg.BgImgBtn->click();
  // The single queued answer is used up, so this question and the third are cancelled. The third
  // is the one that shows a cancel leaves the remembered entry alone.
  QCOMPARE(prompts.file_questions.size(), size_t(2));
  // Compared as QDir objects, so a difference in spelling such as a trailing slash does not
  // matter.
  QCOMPARE(QDir(prompts.file_questions[1].directory), QDir(dir_.path()));
  QCOMPARE(prompts.file_questions[1].selected_filter, entries[2]);
  dlg.BgImgBtn->click();
  QCOMPARE(prompts.file_questions[2].selected_filter, entries[2]);
}

void DesignDlgTest::FilterEntriesMatchBothCases() {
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
  const QStringList entries = TDesignDlg::PictureFilters();
  for (int i = 0; i < 4; ++i) {
    // Only the beginning is compared, because the full list of patterns follows the description in
    // the same entry.
    QVERIFY2(entries[i].startsWith(QString::fromUtf8(expected[i].description)),
             qPrintable(entries[i]));
    const QStringList patterns = PatternsOf(entries[i]);
    // Makes an entry that could not be parsed fail under its own text instead of as a file name
    // that does not match.
    QVERIFY2(!patterns.isEmpty(), qPrintable(entries[i]));
    for (const QString& name : expected[i].match) {
      QVERIFY2(Matches(patterns, name), qPrintable(entries[i] + " / " + name));
    }
    for (const QString& name : expected[i].no_match) {
      QVERIFY2(!Matches(patterns, name), qPrintable(entries[i] + " / " + name));
    }
  }
}

void DesignDlgTest::PickingAPictureSwitchesItOnAndKeepsStretch_data() {
  QTest::addColumn<bool>("enabled_before");
  QTest::addColumn<bool>("stretch");
  QTest::newRow("off, tiled") << false << false;
  QTest::newRow("off, stretched") << false << true;
  QTest::newRow("on, tiled") << true << false;
  QTest::newRow("on, stretched") << true << true;
}

void DesignDlgTest::PickingAPictureSwitchesItOnAndKeepsStretch() {
  QFETCH(bool, enabled_before);
  QFETCH(bool, stretch);
  FakeMain main;
  main.bg.BgImage = Path("old.png");
  // Differs from the new picture in size and colour, so a bitmap left in place cannot pass for the
  // chosen one.
  main.bg.BgBitmap = Picture(2, 2, qRgb(255, 0, 0)).convertToFormat(QImage::Format_BGR888);
  main.bg.EnableBgImage = enabled_before;
  main.bg.StretchBgImage = stretch;
  TDesignDlg dlg(main, nullptr);
  dlg.show();
  // Noted after show(), since loading checked boxes may already have asked for repaints.
  const int repaints_before = main.repaints;

  // The name goes beyond ASCII and its suffix is in capitals, so the path has to survive unchanged
  // from the prompt to the decoder and the edit box.
  const QString chosen = Path(QStringLiteral("新しい背景.PNG"));
  QVERIFY(Picture(5, 3, qRgb(0, 0, 255)).save(chosen, "PNG"));
  ScriptedPrompts prompts;
  prompts.file_answers.push_back(chosen);
  dlg.BgImgBtn->click();

  QVERIFY(main.bg.EnableBgImage);
  QVERIFY(dlg.BgImgCheckBox->isChecked());
  QCOMPARE(main.bg.StretchBgImage, stretch);
  QCOMPARE(dlg.StretchChkBox->isChecked(), stretch);
  QCOMPARE(main.bg.BgImage, chosen);
  QCOMPARE(dlg.BgImgEdit->text(), chosen);
  QCOMPARE(main.bg.BgBitmap.size(), QSize(5, 3));
  QCOMPARE(main.bg.BgBitmap.format(), QImage::Format_BGR888);
  // The last pixel of the 5 by 3 picture. Blue sits at one end of a BGR pixel, so exchanged
  // channels would read back as red.
  QCOMPARE(main.bg.BgBitmap.pixel(4, 2), qRgb(0, 0, 255));
  QVERIFY(main.repaints > repaints_before);
  QVERIFY(prompts.errors.empty());
}

void DesignDlgTest::CancelledOrMissingPictureChangesNothing() {
  for (bool cancel : {true, false}) {
    FakeMain main;
    main.bg.BgImage = Path("old.png");
    main.bg.BgBitmap = Picture(2, 2, qRgb(255, 0, 0)).convertToFormat(QImage::Format_BGR888);
    main.bg.StretchBgImage = true;
    TDesignDlg dlg(main, nullptr);
    dlg.show();
    const int repaints = main.repaints;
    // The cache key identifies an image's contents and changes when the image is replaced or
    // modified, so an equal key afterwards means the old bitmap was kept, with no pixels to
    // compare.
    const qint64 key = main.bg.BgBitmap.cacheKey();

    ScriptedPrompts prompts;
    // With no answer queued the prompt counts as cancelled; otherwise it returns a path at which
    // no file exists.
    if (!cancel) prompts.file_answers.push_back(Path("typed-but-missing.bmp"));
    dlg.BgImgBtn->click();

    QCOMPARE(prompts.file_questions.size(), size_t(1));
    QVERIFY(!main.bg.EnableBgImage);
    QVERIFY(!dlg.BgImgCheckBox->isChecked());
    QVERIFY(main.bg.StretchBgImage);
    QCOMPARE(main.bg.BgImage, Path("old.png"));
    QCOMPARE(dlg.BgImgEdit->text(), Path("old.png"));
    QCOMPARE(main.bg.BgBitmap.cacheKey(), key);
    QCOMPARE(main.repaints, repaints);
    // A missing file is passed over in silence, unlike one that exists but cannot be decoded,
    // which the next test covers.
    QVERIFY(prompts.errors.empty());
  }
}

void DesignDlgTest::UndecodablePictureIsReportedAndChangesNothing() {
  FakeMain main;
  main.bg.BgImage = Path("old.png");
  main.bg.BgBitmap = Picture(2, 2, qRgb(255, 0, 0)).convertToFormat(QImage::Format_BGR888);
  main.bg.EnableBgImage = true;
  TDesignDlg dlg(main, nullptr);
  dlg.show();
  const int repaints = main.repaints;
  const qint64 key = main.bg.BgBitmap.cacheKey();

  const QString text = Path(".JPG");
  {
    // The inner block closes the file, and so writes out its buffer, before the dialog tries to
    // read it.
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture\n");
  }
  ScriptedPrompts prompts;
  prompts.file_answers.push_back(text);
  dlg.BgImgBtn->click();

  QCOMPARE(prompts.errors.size(), size_t(1));
  // The message shows the path with the platform's own separators, so the expected text is
  // converted the same way.
  QVERIFY2(prompts.errors[0].contains(QDir::toNativeSeparators(text)), qPrintable(prompts.errors[0]));
  // The picture was on beforehand, so this shows that a failed pick does not switch it off.
  QVERIFY(main.bg.EnableBgImage);
  QVERIFY(dlg.BgImgCheckBox->isChecked());
  QCOMPARE(main.bg.BgImage, Path("old.png"));
  QCOMPARE(dlg.BgImgEdit->text(), Path("old.png"));
  QCOMPARE(main.bg.BgBitmap.cacheKey(), key);
  QCOMPARE(main.repaints, repaints);
}

// Supplies main, which creates the application object that widgets need and runs the slots. The
// moc output is included after it because the Q_OBJECT class is defined in this source and not in
// a header.
QTEST_MAIN(DesignDlgTest)
#include "DesignDlgTest.moc"
