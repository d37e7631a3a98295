// The start-up probe: the real program, given TAMBLE_STARTUP_PROBE, writes at its first timer tick
// how long it took to get there; and the probe writes once, at the first tick only.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "app/StartupProbe.h"

namespace {

// The probe file's values by name; empty when the file is not there.
QMap<QString, double> ReadProbe(const QString& path) {
  QMap<QString, double> values;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return values;
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() == 2) values.insert(QString::fromLatin1(parts[0]), parts[1].toDouble());
  }
  return values;
}

}  // namespace

class StartupProbeTest : public QObject {
  Q_OBJECT

 private slots:
  void TheProgramWritesItsStartUpTimeAtItsFirstTick() {
    QTemporaryDir home, runtime;
    QVERIFY(home.isValid() && runtime.isValid());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString probe = home.filePath("probe.txt");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAMBLE_HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TAMBLE_AUDIO_DRIVER", "none");  // silent: no sound device needed
    env.insert("TAMBLE_STARTUP_PROBE", probe);
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.setProgram(QStringLiteral(TAMBLE_EXE));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double before_ms = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    program.start();
    QVERIFY(program.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probe), 20000);
    const double after_ms = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    program.terminate();
    QVERIFY(program.waitForFinished(10000));

    const QMap<QString, double> values = ReadProbe(probe);
    QVERIFY2(values.contains("ms_since_process_start") && values.contains("ms_since_main") &&
                 values.contains("unix_time_ms"),
             qPrintable(values.keys().join(' ')));
    // The first tick comes a full interval after the timer starts, and within the wait above.
    const double elapsed = after_ms - before_ms + 10;  // the process start is kept in 10 ms steps
    QVERIFY(values["ms_since_main"] >= 50);
    QVERIFY(values["ms_since_main"] <= elapsed);
    QVERIFY(values["ms_since_process_start"] + 10 >= values["ms_since_main"]);
    QVERIFY(values["ms_since_process_start"] <= elapsed + 10);
    QVERIFY(values["unix_time_ms"] >= before_ms && values["unix_time_ms"] <= after_ms);
  }

  // In-process: without the variable nothing is written; with it, only the first tick writes.
  void OnlyTheFirstTickWrites() {
    QTemporaryDir dir;
    const QString probe = dir.filePath("probe.txt");
    qputenv("TAMBLE_STARTUP_PROBE", probe.toUtf8());
    tamble::MarkProcessStart();
    tamble::NoteTimerTick();
    QVERIFY(QFile::exists(probe));
    QVERIFY(QFile::remove(probe));
    tamble::NoteTimerTick();
    QVERIFY(!QFile::exists(probe));
    qunsetenv("TAMBLE_STARTUP_PROBE");
  }
};

QTEST_MAIN(StartupProbeTest)
#include "StartupProbeTest.moc"
