// The settings table itself: every row well formed, the model's construction defaults against the
// settings defaults, reading each kind of value (a choice too, which no row has yet), and the
// order of the reads.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "model/HeadlessHost.h"
#include "model/Structure.h"
#include "settings/BackgroundState.h"
#include "settings/IniFile.h"
#include "settings/ProgramSettings.h"
#include "settings/SettingsTable.h"
#include "sound/MidiPort.h"
#include "sound/devices/MidiRecorder.h"
#include "tests/settings/SettingsKeys.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

// The type a kind's values travel in, as SettingValue's alternative.
size_t AlternativeOf(SettingKind kind) {
  switch (kind) {
    case SettingKind::kBool: return 1;
    case SettingKind::kReal: return 2;
    case SettingKind::kText:
    case SettingKind::kChoice: return 3;
    default: return 0;
  }
}

// A settings file of `text` in a folder of its own.
class SettingsFile {
 public:
  explicit SettingsFile(const QByteArray& text) : path_(dir_.filePath(QStringLiteral("T.INI"))) {
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly)) file.write(text);
  }
  const QString& path() const { return path_; }

 private:
  QTemporaryDir dir_;
  QString path_;
};

}  // namespace

class SettingsTableTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryRowIsWellFormed() {
    std::set<QString> keys;
    for (const SettingRow& row : SettingsTable()) {
      const QString name = row.section + "/" + row.key;
      QVERIFY2(keys.insert(name.toLower()).second, qPrintable(name + " twice"));
      // Everything but the version and the placements lives somewhere, in the type of its kind.
      const bool elsewhere = row.kind == SettingKind::kPlacement || row.key == "Version";
      QVERIFY2(bool(row.place) != elsewhere, qPrintable(name));
      QCOMPARE(row.Default().index(), AlternativeOf(row.kind));
      QVERIFY2(row.choices.isEmpty() == (row.kind != SettingKind::kChoice), qPrintable(name));
      QVERIFY2(row.lowest <= row.highest, qPrintable(name));
      // The version has its own rule; the language is written only once the user chose one; the
      // clock's settings only once set.
      const bool clock = QStringList{"tempo", "clock_out", "midi_in", "clock_in"}.contains(row.key);
      const WriteStep write = row.key == "Version"    ? WriteStep::kVersionRule
                              : row.key == "Language" ? WriteStep::kChosen
                              : clock                 ? WriteStep::kChanged
                                                      : WriteStep::kClosing;
      QVERIFY2(row.write == write, qPrintable(name));
    }
    // Every section's keys stand together, as the file holds them.
    QStringList sections;
    for (const SettingRow& row : SettingsTable()) {
      if (sections.isEmpty() || sections.last() != row.section) {
        QVERIFY2(!sections.contains(row.section), qPrintable(row.section));
        sections << row.section;
      }
    }
  }

  void TheBarsAreNumberedTopToBottomAndShowTheirDefaults() {
    const std::vector<const SettingRow*> bars = ParamBarRows();
    QVERIFY(!bars.empty());
    for (size_t i = 0; i < bars.size(); ++i) {
      const SettingRow& row = *bars[i];
      const ParamBar& bar = *row.bar;
      QCOMPARE(bar.tag, int(i));
      QVERIFY(row.kind == SettingKind::kInteger || row.kind == SettingKind::kReal);
      QVERIFY(bar.min <= bar.position && bar.position <= bar.max);
      // The default lies on the bar and its grid: showing it changes nothing.
      const SettingValue default_value = row.Default();
      const double* real = std::get_if<double>(&default_value);
      const double value = real ? *real : std::get<int>(default_value);
      const int position = bar.scale->position_of(value);
      QVERIFY2(bar.min <= position && position <= bar.max, qPrintable(row.key));
      QVERIFY2(bar.scale->value_at(position) == value, qPrintable(row.key));
    }
  }

  // The model is built before the settings are read; its own defaults are the settings' defaults
  // but for three, which the settings overwrite at once.
  void TheModelsConstructionDefaultsAreTheSettingsDefaultsButThree() {
    HeadlessHost host(640, 480);
    Structure model(&host);
    MidiRecorder recorder;
    MidiPort port(recorder);
    SettingsPlaces places;
    places.model = &model;
    places.port = &port;
    const QMap<QString, QString> on_purpose = {{"Volume", "0"}, {"is3D", "1"}, {"pitch_bend", "0"}};
    int rows = 0;
    for (const SettingRow& row : SettingsTable()) {
      if (row.read != ReadStep::kModel) continue;
      ++rows;
      const QString expected = on_purpose.value(row.key, row.default_text);
      QVERIFY2(HeldSetting(row, places) == expected,
               qPrintable(row.key + ": " + HeldSetting(row, places) + " instead of " + expected));
    }
    QVERIFY(rows > 0);
  }

  void EachKindReadsItsValueOrItsDefault_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stored");  // a null text leaves the key out
    QTest::addColumn<QString>("held");
    const int integer = int(SettingKind::kInteger);
    const int boolean = int(SettingKind::kBool);
    const int real = int(SettingKind::kReal);
    const int text = int(SettingKind::kText);
    const int choice = int(SettingKind::kChoice);
    QTest::newRow("integer") << integer << "-17"
                             << "-17";
    QTest::newRow("integer in hexadecimal") << integer << "0x10"
                                            << "16";
    QTest::newRow("integer beyond its range") << integer << "900"
                                              << "99";
    QTest::newRow("integer below its range") << integer << "-900"
                                             << "-99";
    QTest::newRow("integer missing") << integer << QString() << "7";
    QTest::newRow("integer unreadable") << integer << "seven"
                                        << "7";
    QTest::newRow("bool 2") << boolean << "2"
                            << "1";
    QTest::newRow("bool 0") << boolean << "0"
                            << "0";
    QTest::newRow("real") << real << "-0.25"
                          << "-0.25";
    QTest::newRow("real missing") << real << QString() << "0.5";
    QTest::newRow("text") << text << "a b"
                          << "a b";
    QTest::newRow("text missing") << text << QString() << "none";
    QTest::newRow("choice") << choice << "minor"
                            << "minor";
    QTest::newRow("choice in other letters") << choice << " MAJOR "
                                             << "major";
    QTest::newRow("choice not on the list") << choice << "lydian"
                                            << "major";
    QTest::newRow("choice missing") << choice << QString() << "major";
  }
  void EachKindReadsItsValueOrItsDefault() {
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(QString, held);
    SettingRow row;
    row.section = "Sound";
    row.key = "Made";
    row.kind = SettingKind(kind);
    const char* defaults[] = {"7", "0", "", "0.5", "none", "major"};
    const int index = kind == int(SettingKind::kBool)     ? 1
                      : kind == int(SettingKind::kReal)   ? 3
                      : kind == int(SettingKind::kText)   ? 4
                      : kind == int(SettingKind::kChoice) ? 5
                                                          : 0;
    row.default_text = defaults[index];
    row.lowest = -99;
    row.highest = 99;
    if (row.kind == SettingKind::kChoice) row.choices = QStringList{"major", "minor"};

    SettingsFile file(stored.isNull() ? QByteArray("[Sound]\n")
                                      : ("[Sound]\nMade=" + stored + "\n").toUtf8());
    IniFile ini(file.path());
    CreationSettings settings(ini);
    const SettingValue value = settings.Value(row);
    QCOMPARE(value.index(), AlternativeOf(row.kind));
    QString got;
    if (const int* i = std::get_if<int>(&value)) got = QString::number(*i);
    if (const bool* b = std::get_if<bool>(&value)) got = QString::number(*b);
    if (const double* d = std::get_if<double>(&value)) got = QString::number(*d);
    if (const QString* t = std::get_if<QString>(&value)) got = *t;
    QCOMPARE(got, held);
    QVERIFY(!settings.Failed());
  }

  // A real that cannot be read takes its default, alone: the keys read before and after it keep
  // the user's values, so that the closing does not write defaults over them.
  void AnUnreadableRealTakesItsDefaultAlone() {
    SettingsFile file(
        "[Parameters]\nVolume=50\nhardness=x\nball_d=30\nrepel=y\n"
        "[Color]\nbackground=5\n[Design]\nEnableBgImage=1\n");
    IniFile ini(file.path());
    CreationSettings settings(ini);
    HeadlessHost host(640, 480);
    Structure model(&host);
    MidiRecorder recorder;
    MidiPort port(recorder);
    BackgroundState background;
    settings.ReadPort(port);
    settings.ReadModel(model, port);
    settings.ReadBackground(background, false);
    QVERIFY(settings.Failed());
    QCOMPARE(model.Volume, 50);
    QCOMPARE(model.hardness, 1.0);
    QCOMPARE(model.ball_d, 30);
    QCOMPARE(model.repel, 1.0);
    QCOMPARE(model.background, Colour(5));
    QVERIFY(background.EnableBgImage);
    // One message, a line for each unreadable key, in the order read.
    const QStringList lines = settings.FailureMessage().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("[Parameters] hardness の値 \"x\""), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains("[Parameters] repel の値 \"y\""), qPrintable(lines[1]));
    QVERIFY2(lines[0].contains(file.path()), qPrintable(lines[0]));
  }
};

QTEST_GUILESS_MAIN(SettingsTableTest)
#include "SettingsTableTest.moc"
