// Any argument list given to the program: it is answered with exit 0, 1 or 2 and never a crash, and
// a render writes no file but the output it names.
//
// Input: the arguments, separated by NUL bytes, after the program's name. Every run has a scratch
// folder that holds a model, a settings file and a file that is no model; the paths a render names
// are taken as names in it (a '/' becomes '_'), so that no input can write elsewhere on this
// machine. A render is cut to two seconds of play to keep each run short.
#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CommandLine.h"
#include "fuzz/ScratchFolder.h"
#include "render/HeadlessRender.h"
#include "render/RenderRequest.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& detail = {}) {
  std::fprintf(stderr, "command line fuzz: %s %s\n", what, detail.toLocal8Bit().constData());
  std::abort();
}

QString InFolder(const QString& name) {
  return QString::fromStdString(tamble_fuzz::ScratchFolder()) + '/' + name;
}

void Write(const QString& name, const QByteArray& bytes) {
  QFile file(InFolder(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    Fail("cannot write", name);
}

// The files every run starts with: a ring, settings that play it, and a file that is no model.
QMap<QString, QByteArray> Fixture() {
  QByteArray ring = "[Node]\r\n";
  for (int i = 0; i < 12; ++i)
    ring += QByteArray::number(200 + (i % 4) * 60) + '\t' + QByteArray::number(100 + (i / 4) * 60) +
            "\t500\r\n";
  ring += "[Bond]\r\n";
  for (int i = 0; i < 12; ++i)
    ring += QByteArray::number(i) + '\t' + QByteArray::number((i + 1) % 12) + "\r\n";
  return {
      {"ring.DAT", ring},
      {"Tamble.INI",
       "[General]\r\nWinWidth=400\r\nWinHeight=300\r\n[Parameters]\r\nbest_len=20\r\n"},
      {"notes.txt", "not a model\n"},
  };
}

// The folder as it is now: every file's name and bytes.
QMap<QString, QByteArray> FolderNow() {
  QMap<QString, QByteArray> files;
  for (const QFileInfo& info : QDir(QString::fromStdString(tamble_fuzz::ScratchFolder()))
                                   .entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile file(info.filePath());
    files[info.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
  }
  return files;
}

void ResetFolder(const QMap<QString, QByteArray>& fixture) {
  std::error_code ignored;
  for (const auto& entry :
       std::filesystem::directory_iterator(tamble_fuzz::ScratchFolder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  for (auto it = fixture.begin(); it != fixture.end(); ++it) Write(it.key(), it.value());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The program's own messages are not what is looked at here.
  if (!std::getenv("TAMBLE_FUZZ_VERBOSE")) {
    std::freopen("/dev/null", "w", stdout);
  }
  static QCoreApplication app(*argc, *argv);
  // A render without --settings reads the program's usual settings file: the one made here.
  setenv("TAMBLE_HOME", tamble_fuzz::ScratchFolder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QMap<QString, QByteArray> fixture = Fixture();
  ResetFolder(fixture);

  QStringList arguments{QStringLiteral("tamble")};
  for (const QByteArray& part :
       QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0')) {
    QString argument = QString::fromUtf8(part);
    argument.replace(QLatin1Char('/'), QLatin1Char('_'));  // every path stays in the folder
    arguments << argument;
  }

  tamble::CommandLine line = tamble::ParseCommandLine(arguments);
  int status = 0;
  switch (line.action) {
    case tamble::CommandLine::Action::Run: return 0;  // would open the window
    case tamble::CommandLine::Action::Render: {
      line.render.seconds = std::min(line.render.seconds, 2.0);
      for (QString* path :
           {&line.render.model_file, &line.render.output_file, &line.render.settings_file}) {
        if (!path->isEmpty()) *path = InFolder(*path);
      }
      status = tamble::RunRender(line.render, QStringLiteral("tamble")).exit_status;
      break;
    }
    default: status = tamble::Answer(line); break;
  }
  if (status != 0 && status != 1 && status != 2) Fail("exit status", QString::number(status));

  // Nothing but the named output may have changed, and only a render that succeeded writes it.
  const QMap<QString, QByteArray> now = FolderNow();
  const QString output = line.action == tamble::CommandLine::Action::Render && status == 0
                             ? QFileInfo(line.render.output_file).fileName()
                             : QString();
  for (auto it = now.begin(); it != now.end(); ++it) {
    if (it.key() == output) continue;
    if (!fixture.contains(it.key())) Fail("a file written that was not asked for:", it.key());
    if (fixture[it.key()] != it.value()) Fail("a file changed that was not the output:", it.key());
  }
  for (auto it = fixture.begin(); it != fixture.end(); ++it)
    if (!now.contains(it.key()) && it.key() != output) Fail("a file went missing:", it.key());
  return 0;
}
