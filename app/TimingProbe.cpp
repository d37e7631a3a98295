/*
 * Two report writers and a stall generator, each switched on by its own environment variable,
 * which is read anew at every call. The reports go through a QSaveFile, so the named file is
 * replaced only at commit(), and whole. Durations stay in clock units until they are turned into
 * fractional milliseconds for printing.
 */
#include "app/TimingProbe.h"

#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "clock/SimulationClock.h"

namespace tamble {

void WriteClockReport(const SimulationClock& clock) {
  const QString path = qEnvironmentVariable("TAMBLE_CLOCK_REPORT");
  if (path.isEmpty()) return;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  using Ms = std::chrono::duration<double, std::milli>;
  file.write(QStringLiteral("ticks %1\nmissed_deadlines %2\nlatest_wake_ms %3\nlongest_tick_ms %4\n"
                            "real_time %5\n")
                 .arg(clock.Ticks())
                 .arg(clock.MissedDeadlines())
                 .arg(Ms(clock.LongestLateness()).count(), 0, 'f', 2)
                 .arg(Ms(clock.LongestTick()).count(), 0, 'f', 2)
                 .arg(clock.RealTime() ? 1 : 0)
                 .toUtf8());
  file.commit();
}

// Add() does not check this itself, so the caller asks before it starts collecting.
bool ControlTimes::Wanted() const {
  return !qEnvironmentVariable("TAMBLE_CONTROL_REPORT").isEmpty();
}

void ControlTimes::Write() const {
  const QString path = qEnvironmentVariable("TAMBLE_CONTROL_REPORT");
  if (path.isEmpty()) return;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  using Ms = std::chrono::duration<double, std::milli>;
  std::vector<std::chrono::steady_clock::duration> sorted = took_;
  std::sort(sorted.begin(), sorted.end());
  // The upper middle for an even count: of 4 times, index 2, the third shortest. With none
  // collected, both figures are 0.
  const double median = sorted.empty() ? 0.0 : Ms(sorted[sorted.size() / 2]).count();
  const double worst = sorted.empty() ? 0.0 : Ms(sorted.back()).count();
  file.write(QStringLiteral("controls %1\nmedian_ms %2\nworst_ms %3\n")
                 .arg(sorted.size())
                 .arg(median, 0, 'f', 3)
                 .arg(worst, 0, 'f', 3)
                 .toUtf8());
  file.commit();
}

void StartGuiStalls(QObject* owner) {
  // "30/200" sleeps 30 ms every 200 ms; an unset variable splits into one empty part and ends
  // here.
  const QStringList parts = qEnvironmentVariable("TAMBLE_TEST_STALL_GUI").split(QLatin1Char('/'));
  if (parts.size() != 2) return;
  bool ok_stall = false;
  bool ok_every = false;
  const int stall_ms = parts[0].toInt(&ok_stall);
  const int every_ms = parts[1].toInt(&ok_every);
  // A negative stall would become a huge unsigned sleep below.
  if (!ok_stall || !ok_every || stall_ms <= 0 || every_ms <= 0) return;
  auto* timer = new QTimer(owner);
  timer->setInterval(every_ms);
  QObject::connect(timer, &QTimer::timeout, owner,
                   [stall_ms] { QThread::msleep(static_cast<unsigned long>(stall_ms)); });
  timer->start();
}

}  // namespace tamble
