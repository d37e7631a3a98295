#include "app/StartupProbe.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <atomic>
#include <optional>

#if defined(Q_OS_LINUX)
#include <time.h>
#include <unistd.h>
#endif

namespace tamble {

namespace {

QElapsedTimer& SinceMain() {
  static QElapsedTimer timer;
  return timer;
}

std::atomic<bool> g_ticked{false};  // the first tick runs on the clock's thread

// Milliseconds since the kernel started this process, where it says.
std::optional<double> MsSinceProcessStart() {
#if defined(Q_OS_LINUX)
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray text = stat.readAll();
  // The command name in parentheses may hold spaces: count the fields after its closing one.
  const qsizetype close = text.lastIndexOf(')');
  if (close < 0) return std::nullopt;
  const QList<QByteArray> fields = text.mid(close + 2).split(' ');
  // Field 22 of the whole line, starttime (clock ticks after boot), is the 20th after the name.
  if (fields.size() < 20) return std::nullopt;
  bool ok = false;
  const qulonglong start_ticks = fields[19].toULongLong(&ok);
  const long ticks_per_second = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (!ok || ticks_per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  const double now_ms =
      static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  return now_ms - 1000.0 * static_cast<double>(start_ticks) / static_cast<double>(ticks_per_second);
#else
  return std::nullopt;
#endif
}

}  // namespace

void MarkProcessStart() { SinceMain().start(); }

void NoteTimerTick() {
  if (g_ticked.exchange(true)) return;
  const QString path = qEnvironmentVariable("TAMBLE_STARTUP_PROBE");
  if (path.isEmpty()) return;
  const double since_main =
      SinceMain().isValid() ? static_cast<double>(SinceMain().nsecsElapsed()) / 1e6 : -1.0;
  const double since_start = MsSinceProcessStart().value_or(since_main);
  // Whole or not at all: whoever waits for the file never reads half of it. A measuring aid, so
  // a file that cannot be written is passed over quietly.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QStringLiteral("ms_since_process_start %1\nms_since_main %2\nunix_time_ms %3\n")
                 .arg(since_start, 0, 'f', 1)
                 .arg(since_main, 0, 'f', 1)
                 .arg(QDateTime::currentMSecsSinceEpoch())
                 .toUtf8());
  file.commit();
}

}  // namespace tamble
