#include "app/IniFile.h"

#include <QFile>
#include <QSaveFile>

// Debian's SimpleIni header compiles only with a conversion mode chosen first.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include "app/SettingsValues.h"

namespace tamble {

namespace {

// The file as it is now; a file that is missing or cannot be read reads as empty.
void Load(const QString& path, CSimpleIniA& ini) {
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray data = file.readAll();
  ini.LoadData(data.constData(), static_cast<size_t>(data.size()));
}

std::optional<QString> RawValue(const QString& path, const QString& section, const QString& key) {
  CSimpleIniA ini;
  Load(path, ini);
  const QByteArray s = section.toUtf8();
  const QByteArray k = key.toUtf8();
  const char* value = ini.GetValue(s.constData(), k.constData(), nullptr);
  if (!value) return std::nullopt;
  return QString::fromUtf8(value);
}

[[noreturn]] void Fail(const QString& path, const QString& reason) {
  const QString message = QStringLiteral("%1 に書き込めません\n%2").arg(path, reason);
  throw IniWriteError(message.toStdString());
}

void WriteValue(const QString& path, const QString& section, const QString& key,
                const QString& value) {
  CSimpleIniA ini;
  Load(path, ini);
  const QByteArray s = section.toUtf8();
  const QByteArray k = key.toUtf8();
  const QByteArray v = value.toUtf8();
  const char* old = ini.GetValue(s.constData(), k.constData(), nullptr);
  // The same value again would give the same file: no need to replace it.
  if (old && v == old && QFile::exists(path)) return;
  if (ini.SetValue(s.constData(), k.constData(), v.constData()) < 0) {
    Fail(path, QStringLiteral("out of memory"));
  }
  std::string text;
  if (ini.Save(text, false) < 0) Fail(path, QStringLiteral("out of memory"));
  // The library sets sections apart with two blank lines; one is enough.
  for (size_t at; (at = text.find("\n\n\n")) != std::string::npos;) text.erase(at, 1);

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) Fail(path, file.errorString());
  if (file.write(text.data(), static_cast<qint64>(text.size())) !=
      static_cast<qint64>(text.size())) {
    const QString reason = file.errorString();
    file.cancelWriting();
    Fail(path, reason);
  }
  if (!file.commit()) Fail(path, file.errorString());
}

}  // namespace

TIniFile::TIniFile(QString path) : path_(std::move(path)) {}

int TIniFile::ReadInteger(const QString& section, const QString& key, int default_value) {
  const std::optional<QString> text = RawValue(path_, section, key);
  if (!text) return default_value;
  return ParseSettingsInteger(*text).value_or(default_value);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool default_value) {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                            const QString& default_value) {
  QString text = RawValue(path_, section, key).value_or(default_value);
  if (text.size() > kMaxTextLength) {
    int length = kMaxTextLength;
    // Never end in the middle of a character that takes two UTF-16 units.
    if (text.at(length - 1).isHighSurrogate()) --length;
    text.truncate(length);
  }
  return text;
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteValue(path_, section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteValue(path_, section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  QString line = value;
  line.remove(QLatin1Char('\r'));
  line.remove(QLatin1Char('\n'));
  WriteValue(path_, section, key, line);
}

}  // namespace tamble
