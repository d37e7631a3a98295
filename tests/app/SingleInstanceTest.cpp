// One copy per user, and a later copy's request to bring the running one to the front: delivered
// through the socket beside the lock, quickly even when the running copy does not answer, and only
// as the one request there is.
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "app/SingleInstance.h"

using namespace tamble;

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(home_.isValid());
    QVERIFY(runtime_.isValid());
    qputenv("TAMBLE_HOME", home_.path().toUtf8());
    // The user's runtime folder, as the system makes it: the user's alone.
    QFile::setPermissions(runtime_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
  }

#ifndef Q_OS_WIN
  void TheSocketLiesBesideTheLock() {
    QCOMPARE(RunningCopySocketName(), runtime_.filePath("Tamble_is_running.socket"));
  }
#endif

  void ALaterCopyIsRefusedAndBringsTheRunningOneToTheFront() {
    SingleInstanceLock first;
    QVERIFY(first.TryAcquire());
    int shown = 0;
    RunningCopyListener listener([&shown] { ++shown; });
    QVERIFY(listener.Listening());

    SingleInstanceLock second;
    QVERIFY(!second.TryAcquire());
    QVERIFY(AskRunningCopyToShow());
    QTRY_COMPARE(shown, 1);
    QVERIFY(AskRunningCopyToShow());
    QTRY_COMPARE(shown, 2);
  }

  void WithNoCopyListeningTheAskEndsAtOnce() {
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!AskRunningCopyToShow());
    QVERIFY2(clock.elapsed() < kAskRunningCopyTimeoutMs,
             qPrintable(QString::number(clock.elapsed())));
  }

  // A running copy whose event loop is stuck never reads the request: the later copy must not
  // wait for it beyond the short timeout.
  void ARunningCopyThatDoesNotAnswerCannotHoldTheLaterOne() {
    int shown = 0;
    RunningCopyListener listener([&shown] { ++shown; });
    QElapsedTimer clock;
    clock.start();
    AskRunningCopyToShow();  // no events run meanwhile in this process: the listener is "hung"
    QVERIFY2(clock.elapsed() <= kAskRunningCopyTimeoutMs * 2 + 200,
             qPrintable(QString::number(clock.elapsed())));
    // Once it runs again, it comes to the front.
    QTRY_COMPARE(shown, 1);
  }

#ifndef Q_OS_WIN
  // A crash leaves the socket behind; the next copy that holds the lock listens all the same.
  void ASocketLeftByACrashedCopyIsTakenOver() {
    const QString name = RunningCopySocketName();
    {
      QFile left_over(name);
      QVERIFY(left_over.open(QIODevice::WriteOnly));
    }
    int shown = 0;
    RunningCopyListener listener([&shown] { ++shown; });
    QVERIFY(listener.Listening());
    QVERIFY(AskRunningCopyToShow());
    QTRY_COMPARE(shown, 1);
  }
#endif

  void AnythingButTheRequestIsIgnored_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("another word") << QByteArray("quit\n");
    QTest::newRow("part of the request") << QByteArray("sho");
  }
  void AnythingButTheRequestIsIgnored() {
    QFETCH(QByteArray, sent);
    int shown = 0;
    RunningCopyListener listener([&shown] { ++shown; });
    QLocalSocket socket;
    socket.connectToServer(RunningCopySocketName());
    QVERIFY(socket.waitForConnected(1000));
    if (!sent.isEmpty()) {
      socket.write(sent);
      QVERIFY(socket.waitForBytesWritten(1000));
    }
    QTest::qWait(300);
    socket.disconnectFromServer();
    QTest::qWait(100);
    QCOMPARE(shown, 0);
    // The listener still serves a proper request afterwards.
    QVERIFY(AskRunningCopyToShow());
    QTRY_COMPARE(shown, 1);
  }

 private:
  QTemporaryDir home_;
  QTemporaryDir runtime_;
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
