#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

// Debian's SimpleIni header compiles only with a conversion mode chosen first.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include "settings/SettingsValues.h"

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

QString OutOfMemory() {
  return QCoreApplication::translate("tamble::IniFile", "メモリが足りません");
}

[[noreturn]] void Fail(const QString& path, const QString& reason) {
  const QString message =
      QCoreApplication::translate("tamble::IniFile", "%1 に書き込めません\n%2").arg(path, reason);
  throw IniWriteError(message.toStdString());
}

// Sets one value in the loaded file; true when that changed the file's text.
bool Set(CSimpleIniA& ini, const QString& path, const QString& section, const QString& key,
         const QString& value) {
  const QByteArray s = section.toUtf8();
  const QByteArray k = key.toUtf8();
  const QByteArray v = value.toUtf8();
  const char* old = ini.GetValue(s.constData(), k.constData(), nullptr);
  if (old && v == old) return false;
  if (ini.SetValue(s.constData(), k.constData(), v.constData()) < 0) {
    Fail(path, OutOfMemory());
  }
  return true;
}

// Replaces the file with the loaded one: a new file beside it, renamed over it once complete.
void Save(CSimpleIniA& ini, const QString& path) {
  std::string text;
  if (ini.Save(text, false) < 0) Fail(path, OutOfMemory());
  // The library sets sections apart with two blank lines; one is enough.
  for (size_t at; (at = text.find("\n\n\n")) != std::string::npos;) text.erase(at, 1);

  // Unbuffered, with every short write followed up: Qt's buffered writing takes a short write
  // (a full disk, a file-size limit) for success when the error comes only on the next write, and
  // the cut-off file would then be renamed over the whole one.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) Fail(path, file.errorString());
  const qint64 size = static_cast<qint64>(text.size());
  for (qint64 done = 0; done < size;) {
    const qint64 written = file.write(text.data() + done, size - done);
    if (written <= 0) {
      const QString reason = file.errorString();
      file.cancelWriting();
      Fail(path, reason);
    }
    done += written;
  }
  if (!file.commit()) Fail(path, file.errorString());
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

int IniFile::ReadInteger(const QString& section, const QString& key, int default_value) {
  const std::optional<QString> text = RawValue(section, key);
  if (!text) return default_value;
  return ParseSettingsInteger(*text).value_or(default_value);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool default_value) {
  return ReadInteger(section, key, default_value ? 1 : 0) != 0;
}

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& default_value) {
  QString text = RawValue(section, key).value_or(default_value);
  if (text.size() > kMaxTextLength) {
    int length = kMaxTextLength;
    // Never end in the middle of a character that takes two UTF-16 units.
    if (text.at(length - 1).isHighSurrogate()) --length;
    text.truncate(length);
  }
  return text;
}

std::optional<QString> IniFile::RawValue(const QString& section, const QString& key) const {
  CSimpleIniA ini;
  Load(path_, ini);
  for (const PendingWrite& w : pending_) Set(ini, path_, w.section, w.key, w.value);
  const QByteArray s = section.toUtf8();
  const QByteArray k = key.toUtf8();
  const char* value = ini.GetValue(s.constData(), k.constData(), nullptr);
  if (!value) return std::nullopt;
  return QString::fromUtf8(value);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  Write(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  Write(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  QString line = value;
  line.remove(QLatin1Char('\r'));
  line.remove(QLatin1Char('\n'));
  Write(section, key, line);
}

void IniFile::Write(const QString& section, const QString& key, const QString& value) {
  if (collecting_) {
    pending_.push_back({section, key, value});
    return;
  }
  CSimpleIniA ini;
  Load(path_, ini);
  // The same value again would give the same file: no need to replace it.
  if (!Set(ini, path_, section, key, value) && QFile::exists(path_)) return;
  Save(ini, path_);
}

void IniFile::BeginWrites() {
  collecting_ = true;
  pending_.clear();
}

void IniFile::CommitWrites() {
  std::vector<PendingWrite> writes;
  writes.swap(pending_);
  collecting_ = false;
  CSimpleIniA ini;
  Load(path_, ini);
  bool changed = false;
  for (const PendingWrite& w : writes) changed |= Set(ini, path_, w.section, w.key, w.value);
  if (!changed && QFile::exists(path_)) return;
  Save(ini, path_);
}

void IniFile::CancelWrites() {
  pending_.clear();
  collecting_ = false;
}

}  // namespace tamble
