// The main window's creation and the settings it reads then and writes when it closes.
#include <QFileInfo>

#include "app/DataFolder.h"
#include "app/IniFile.h"
#include "app/MainForm.h"
#include "app/SettingsValues.h"
#include "dialogs/PrmDlg.h"
#include "dialogs/UserPrompts.h"
#include "model/NodeBond.h"
#include "sound/MidiPort.h"
#include "sound/devices/SystemMidi.h"
#include "support/Usr_wic.h"

namespace tamble {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kSound = QStringLiteral("Sound");
const QString kParameters = QStringLiteral("Parameters");
const QString kColor = QStringLiteral("Color");
const QString kDesign = QStringLiteral("Design");

// "prg_00" .. "prg_0f": the program key of a MIDI channel.
QString ProgramKey(int channel) {
  return QStringLiteral("prg_%1").arg(channel, 2, 16, QLatin1Char('0'));
}

// Reads the settings of the creation in their order. Once a real cannot be read, that key and
// every later one take their defaults, and the first failure is kept for one message.
class CreationReader {
 public:
  explicit CreationReader(TIniFile& ini) : ini_(ini) {}

  int Integer(const QString& section, const QString& key, int default_value) {
    return failed() ? default_value : ini_.ReadInteger(section, key, default_value);
  }
  bool Bool(const QString& section, const QString& key, bool default_value) {
    return failed() ? default_value : ini_.ReadBool(section, key, default_value);
  }
  TColor Colour(const QString& section, const QString& key, TColor default_value) {
    return static_cast<TColor>(Integer(section, key, static_cast<int>(default_value)));
  }
  QString Text(const QString& section, const QString& key) {
    return failed() ? QString() : ini_.ReadString(section, key, QString());
  }
  // A real, written with "." or the user's decimal separator; the default is given as its text.
  double Real(const QString& section, const QString& key, const char* default_text) {
    const double default_value =
        ParseSettingsReal(QString::fromLatin1(default_text), QLocale::c()).value_or(0.0);
    if (failed()) return default_value;
    const QString text = ini_.ReadString(section, key, QString::fromLatin1(default_text));
    if (const std::optional<double> value = ParseSettingsReal(text)) return *value;
    failed_section_ = section;
    failed_key_ = key;
    failed_text_ = text;
    return default_value;
  }

  bool failed() const { return !failed_key_.isEmpty(); }
  QString FailureMessage() const {
    return QStringLiteral("設定ファイル %1 の [%2] %3 の値 \"%4\" は数値として読めません。\n"
                          "%3 とその後の設定には既定値を使います。")
        .arg(ini_.FileName(), failed_section_, failed_key_, failed_text_);
  }

 private:
  TIniFile& ini_;
  QString failed_section_;
  QString failed_key_;
  QString failed_text_;
};

}  // namespace

void TTambleMainForm::FormCreate() {
  // The picture: none yet.
  background_ = BackgroundState();

  // The settings file and its version rule. A file that cannot be written must not keep the port
  // and the model from being made.
  IniFile = std::make_unique<TIniFile>(SettingsFilePath());
  CreationReader reader(*IniFile);
  if (reader.Integer(kGeneral, QStringLiteral("Version"), 0) < kSettingsVersion) {
    try {
      IniFile->WriteInteger(kGeneral, QStringLiteral("Version"), kSettingsVersion);
    } catch (const IniWriteError& error) {
      Prompts().ShowError(this, QString::fromStdString(error.what()));
    }
  }

  // The port: open the chosen device, then send the sixteen programs (they reach the device only
  // if it opened).
  if (!midi_service_) {
    own_midi_ = CreateSystemMidiOutService();
    midi_service_ = own_midi_.get();
  }
  midi_port_ = std::make_unique<TMidiPort>(*midi_service_);
  midi_port_->DeviceId = reader.Integer(kSound, QStringLiteral("driver"), 0);
  midi_port_->Open();
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) {
    const int default_program = channel == 0 ? 12 : channel == 1 ? 40 : 1;
    midi_port_->ProgramChange(channel, reader.Integer(kSound, ProgramKey(channel), default_program) - 1);
  }

  // The model, on this window's client area.
  model_ = std::make_unique<NodeBond>(BackShape);
  model_->midi_port = midi_port_.get();
  model_->back_shape = BackShape;
  BackShape->SetModel(model_.get());

  // Parameters, then the volume of all sixteen channels.
  NodeBond& m = *model_;
  m.Volume = reader.Integer(kParameters, QStringLiteral("Volume"), 90);
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) {
    midi_port_->SetVolume(channel, m.Volume);
  }
  m.decay = reader.Real(kParameters, QStringLiteral("decay"), "0.5");
  m.max_speed = reader.Integer(kParameters, QStringLiteral("max_speed"), 20);
  m.best_len = reader.Integer(kParameters, QStringLiteral("best_len"), 60);
  m.hardness = reader.Real(kParameters, QStringLiteral("hardness"), "1");
  m.repel = reader.Real(kParameters, QStringLiteral("repel"), "1");
  m.gravity = reader.Real(kParameters, QStringLiteral("gravity"), "0");
  m.pitch_bend = reader.Integer(kParameters, QStringLiteral("pitch_bend"), 1);
  m.ball_d = reader.Integer(kParameters, QStringLiteral("ball_d"), 12);
  m.allow_join = reader.Bool(kParameters, QStringLiteral("allow_join"), true);
  m.allow_cut = reader.Bool(kParameters, QStringLiteral("allow_cut"), true);
  m.is3D = reader.Bool(kParameters, QStringLiteral("is3D"), false);

  // Colours.
  m.background = reader.Colour(kColor, QStringLiteral("background"), 0);
  m.col_ball_pen = reader.Colour(kColor, QStringLiteral("col_ball_pen"), 0xFFFFFF);
  m.col_ball_brush = reader.Colour(kColor, QStringLiteral("col_ball_brush"), 0x808080);
  m.col_line_normal = reader.Colour(kColor, QStringLiteral("col_line_normal"), 0x800000);
  m.col_line_long = reader.Colour(kColor, QStringLiteral("col_line_long"), 0xFFFF00);
  m.col_line_short = reader.Colour(kColor, QStringLiteral("col_line_short"), 0xFF00FF);
  m.col_selected = reader.Colour(kColor, QStringLiteral("col_selected"), 0x0000FF);

  // The background picture and the frame. A picture path that names no file is dropped.
  background_.EnableBgImage = reader.Integer(kDesign, QStringLiteral("EnableBgImage"), 0) != 0;
  background_.StretchBgImage = reader.Integer(kDesign, QStringLiteral("StretchBgImage"), 0) != 0;
  background_.BgImage = reader.Text(kDesign, QStringLiteral("BgImage"));
  if (!background_.BgImage.isEmpty() && QFileInfo(background_.BgImage).isFile()) {
    // A picture that cannot be decoded leaves no picture; the path stays, as the user chose it.
    LoadPictureFile(background_.BgImage, background_.BgBitmap, kPicturePreview);
  } else {
    background_.BgImage.clear();
  }
  background_.HideTitlebar = reader.Integer(kDesign, QStringLiteral("HideTitlebar"), 0) != 0;

  if (reader.failed()) Prompts().ShowError(this, reader.FailureMessage());
}

void TTambleMainForm::WriteClosingSettings() {
  TIniFile& ini = *IniFile;
  SavePlacements();

  ini.WriteBool(kGeneral, QStringLiteral("ShowParamDlg"), ParamDlg && ParamDlg->isVisible());
  ini.WriteString(kGeneral, QStringLiteral("LastFile"), DataFileName);

  ini.WriteInteger(kSound, QStringLiteral("driver"), midi_port_->DeviceId);
  for (int channel = 0; channel < TMidiPort::kChannels; ++channel) {
    ini.WriteInteger(kSound, ProgramKey(channel), midi_port_->Programs[channel] + 1);
  }

  const NodeBond& m = *model_;
  auto real = [&ini](const char* key, double value) {
    ini.WriteString(kParameters, QString::fromLatin1(key), FormatSettingsReal(value));
  };
  ini.WriteInteger(kParameters, QStringLiteral("Volume"), m.Volume);
  real("decay", m.decay);
  ini.WriteInteger(kParameters, QStringLiteral("max_speed"), m.max_speed);
  ini.WriteInteger(kParameters, QStringLiteral("best_len"), m.best_len);
  real("hardness", m.hardness);
  real("repel", m.repel);
  real("gravity", m.gravity);
  ini.WriteInteger(kParameters, QStringLiteral("pitch_bend"), m.pitch_bend);
  ini.WriteInteger(kParameters, QStringLiteral("ball_d"), m.ball_d);
  ini.WriteBool(kParameters, QStringLiteral("allow_join"), m.allow_join);
  ini.WriteBool(kParameters, QStringLiteral("allow_cut"), m.allow_cut);
  ini.WriteBool(kParameters, QStringLiteral("is3D"), m.is3D);

  auto colour = [&ini](const char* key, TColor value) {
    ini.WriteInteger(kColor, QString::fromLatin1(key), static_cast<int>(value));
  };
  colour("background", m.background);
  colour("col_ball_pen", m.col_ball_pen);
  colour("col_ball_brush", m.col_ball_brush);
  colour("col_line_normal", m.col_line_normal);
  colour("col_line_long", m.col_line_long);
  colour("col_line_short", m.col_line_short);
  colour("col_selected", m.col_selected);

  ini.WriteString(kDesign, QStringLiteral("BgImage"), background_.BgImage);
  ini.WriteBool(kDesign, QStringLiteral("EnableBgImage"), background_.EnableBgImage);
  ini.WriteBool(kDesign, QStringLiteral("StretchBgImage"), background_.StretchBgImage);
  ini.WriteBool(kDesign, QStringLiteral("HideTitlebar"), background_.HideTitlebar);
}

}  // namespace tamble
