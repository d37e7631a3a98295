// Bad values in every key of the settings file: the program starts, holds a defined value for each
// key (its default, the value as read, or a clamped value), sends only well-formed MIDI, steps and
// paints, and closing writes a file that the next start reads without an error and writes again
// unchanged.
#include <QScreen>
#include <climits>
#include <cmath>

#include "settings/IniFile.h"
#include "sound/MidiPort.h"
#include "tests/helpers/ProgramFixture.h"
#include "tests/settings/SettingsKeys.h"
#include "ui/tool_windows/DesignWindow.h"
#include "ui/tool_windows/ParameterWindow.h"
#include "ui/tool_windows/SoundWindow.h"

using namespace tamble;
using namespace tamble::testing;

namespace {

// What the running program holds for a key, in the form ExpectedSetting gives.
QString Live(Program& p, const SettingRow& k) {
  MainWindow& main = p.Main();
  if (k.key == "ShowParamDlg") return QString::number(p.windows->parameter_window->isVisible());
  if (k.key == "LastFile") return main.Startup().LastFile;
  SettingsPlaces places;
  places.port = &main.Edit().port();
  places.model = &main.Edit().model();
  places.background = &main.Background();
  places.clock = &main.Clocking();
  return HeldSetting(k, places);
}

// Every byte after a status byte is a data byte (below 0x80).
bool WellFormed(const std::vector<uint8_t>& message) {
  if (message.empty() || message[0] < 0x80) return false;
  for (size_t i = 1; i < message.size(); ++i) {
    if (message[i] >= 0x80) return false;
  }
  return true;
}

}  // namespace

class BadSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void EveryKeyWithABadValue_data() {
    QTest::addColumn<int>("value");         // index into BadSettingsValues()
    QTest::addColumn<bool>("reals");        // the reals get the bad value too
    QTest::addColumn<bool>("param_shown");  // "ShowParamDlg" gets the bad value too
    const QList<BadValue> values = BadSettingsValues();
    for (int i = 0; i < values.size(); ++i) {
      const BadValue& v = values[i];
      QTest::addRow("%s in every key", v.name) << i << true << true;
      // With the parameter window closed, nothing clamps the model's parameters after reading.
      QTest::addRow("%s in every key, parameter window closed", v.name) << i << true << false;
      if (ExpectedSetting(*FindSetting(kParametersSection, "decay"), v) == "unreadable") {
        // The same bad value without the message box that unreadable reals bring.
        QTest::addRow("%s in every key but the reals, parameter window closed", v.name)
            << i << false << false;
      }
    }
  }
  void EveryKeyWithABadValue() {
    QFETCH(int, value);
    QFETCH(bool, reals);
    QFETCH(bool, param_shown);
    const BadValue v = BadSettingsValues().at(value);
    Program p;
    p.WriteIni(SettingsFileWith([&](const SettingRow& k) -> std::optional<QString> {
      if (k.key == "ShowParamDlg" && !param_shown) return QStringLiteral("0");
      if (k.kind == SettingKind::kReal && !reals) return std::nullopt;
      return v.text;
    }));
    p.Start();

    // One message, only for reals that cannot be read, naming each of them.
    QStringList unreadable;
    for (const SettingRow& k : CreationKeys()) {
      if (k.kind == SettingKind::kReal && reals && ExpectedSetting(k, v) == "unreadable") {
        unreadable << k.key;
      }
    }
    QCOMPARE(int(p.prompts.errors.size()), unreadable.isEmpty() ? 0 : 1);
    for (const QString& key : unreadable) {
      QVERIFY2(p.prompts.errors[0].contains(key), qPrintable(p.prompts.errors[0]));
    }

    // Each creation key holds its expected value; an unreadable real alone takes its default.
    if (!param_shown) {
      for (const SettingRow& k : CreationKeys()) {
        if (k.key == "Version") continue;  // not held; looked at in the file below
        if (k.kind == SettingKind::kReal && !reals) continue;
        QString expected = ExpectedSetting(k, v);
        if (expected == "unreadable") expected = k.default_text;
        if (k.key == "BgImage") expected = "";  // names no file
        QVERIFY2(Live(p, k) == expected, qPrintable(k.key + ": " + Live(p, k).left(40) +
                                                    " instead of " + expected.left(40)));
      }
    }
    QCOMPARE(p.Main().Startup().LastFile, QString());  // names no file: the start ring instead
    QCOMPARE(p.Model().balls.size(), size_t(12));
    QCOMPARE(p.windows->parameter_window->isVisible(), param_shown);
    // "Version" is raised to 86 when it reads below, and otherwise left as it stands.
    const int version = ExpectedSetting(*FindSetting(kGeneralSection, "Version"), v).toInt();
    QCOMPARE(p.IniValue("General", "Version"), version < 86 ? QStringLiteral("86") : v.text);

    // Every window lies where a window system can put it.
    for (QWidget* w :
         std::initializer_list<QWidget*>{&p.Main(), p.windows->sound_window,
                                         p.windows->design_window, p.windows->parameter_window}) {
      const QRect r = w->geometry();
      QVERIFY2(std::abs(r.left()) <= 32767 && std::abs(r.top()) <= 32767 && r.width() <= 32767 &&
                   r.height() <= 32767,
               qPrintable(w->objectName() + QStringLiteral(" at %1,%2 %3x%4")
                                                .arg(r.left())
                                                .arg(r.top())
                                                .arg(r.width())
                                                .arg(r.height())));
    }

    // Ticks and a frame: every ball stays a number.
    for (int i = 0; i < 20; ++i) p.Main().Tick();
    Scene(p.Main())->grab();
    bool finite = true;
    for (const auto& ball : p.Model().balls) {
      finite &= std::isfinite(ball->x) && std::isfinite(ball->y) && std::isfinite(ball->z);
    }
    QVERIFY(finite);
    for (const auto& message : p.midi.Messages()) QVERIFY(WellFormed(message));

    // The file written at closing reads cleanly and is written back unchanged.
    p.Stop();
    const QList<IniEntry> written = p.Ini();
    p.prompts.errors.clear();
    p.Start();
    QCOMPARE(int(p.prompts.errors.size()), 0);
    p.Stop();
    QCOMPARE(p.Ini(), written);
  }
};

int main(int argc, char** argv) {
  TambleApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  BadSettingsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "BadSettingsTest.moc"
