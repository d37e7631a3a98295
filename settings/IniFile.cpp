#include "settings/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

// Debian's SimpleIni header compiles only with a conversion mode chosen first.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include "settings/SettingsValues.h"

namespace tamble {

// The file as read: its keys, or, for a file too large to be a settings file, only its size.
struct IniFile::Contents {
  CSimpleIniA ini;
  bool too_large = false;
  qint64 size = 0;  // bytes, as found
};

namespace {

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

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

IniFile::~IniFile() = default;

namespace {

// The file as it is now. A file that is missing or cannot be read reads as empty; one larger than
// IniFile::kLargestFile is not read (a special file that never ends included): only its size is
// noted.
std::unique_ptr<IniFile::Contents> ReadContents(const QString& path) {
  auto contents = std::make_unique<IniFile::Contents>();
  CSimpleIniA& ini = contents->ini;
  ini.SetUnicode(true);
  ini.SetMultiKey(false);
  ini.SetMultiLine(false);
  ini.SetSpaces(false);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return contents;
  if (file.size() > IniFile::kLargestFile) {
    contents->too_large = true;
    contents->size = file.size();
    return contents;
  }
  const QByteArray data = file.read(IniFile::kLargestFile + 1);
  contents->size = data.size();
  if (data.size() > IniFile::kLargestFile) {
    contents->too_large = true;
    return contents;
  }
  ini.LoadData(data.constData(), static_cast<size_t>(data.size()));
  return contents;
}

}  // namespace

IniFile::Contents& IniFile::Loaded() {
  if (!loaded_) loaded_ = ReadContents(path_);
  return *loaded_;
}

bool IniFile::TooLarge() { return Loaded().too_large; }

QString IniFile::TooLargeMessage(bool one_line) {
  const QString size = QString::number(static_cast<double>(Loaded().size) / 1e6, 'f', 1);
  const QString text =
      one_line
          ? QCoreApplication::translate(
                "tamble::IniFile",
                "設定ファイル %1 は大きすぎる (%2 MB) ので読みませんでした。既定の設定を使います")
          : QCoreApplication::translate(
                "tamble::IniFile",
                "設定ファイル %1 は大きすぎる (%2 MB) ので読みませんでした。\n"
                "既定の設定で動かし、このファイルはそのまま残して書き換えません。");
  return text.arg(path_, size);
}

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

std::optional<QString> IniFile::RawValue(const QString& section, const QString& key) {
  Contents& contents = Loaded();
  if (contents.too_large) return std::nullopt;
  // The latest collected write of the key, if any, is what the file will hold.
  for (auto w = pending_.rbegin(); w != pending_.rend(); ++w) {
    if (SameName(w->section, section) && SameName(w->key, key)) return w->value;
  }
  const QByteArray s = section.toUtf8();
  const QByteArray k = key.toUtf8();
  const char* value = contents.ini.GetValue(s.constData(), k.constData(), nullptr);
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
  WriteThrough({{section, key, value}});
}

void IniFile::WriteThrough(const std::vector<PendingWrite>& writes) {
  // A file too large to be read is never written either: it stays exactly as it is.
  if (TooLarge()) return;
  std::unique_ptr<Contents> now = ReadContents(path_);
  if (now->too_large) {
    // It has grown meanwhile: from here on it is left alone as well.
    loaded_ = std::move(now);
    return;
  }
  bool changed = false;
  for (const PendingWrite& w : writes) changed |= Set(now->ini, path_, w.section, w.key, w.value);
  // The same values again would give the same file: no need to replace it.
  if (changed || !QFile::exists(path_)) Save(now->ini, path_);
  loaded_ = std::move(now);
}

void IniFile::BeginWrites() {
  collecting_ = true;
  pending_.clear();
}

void IniFile::CommitWrites() {
  std::vector<PendingWrite> writes;
  writes.swap(pending_);
  collecting_ = false;
  WriteThrough(writes);
}

void IniFile::CancelWrites() {
  pending_.clear();
  collecting_ = false;
}

}  // namespace tamble
