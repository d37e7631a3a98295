// Runs the main window's test classes in one program, with the program's own application object.
// Test function names on the command line go to the class that has them.
#include <QtTest>
#include <memory>

#include "app/TambleApplication.h"

std::unique_ptr<QObject> MakeMainFormTest();
std::unique_ptr<QObject> MakeMainFormMouseTest();

namespace {

// The arguments for `test`: options as given, function names only those that `test` has. Empty
// when names were given and none of them is the class's.
QStringList ArgumentsFor(const QObject& test, const QStringList& all, bool* runs) {
  QStringList mine{all.first()};
  bool named = false;
  bool has = false;
  for (int i = 1; i < all.size(); ++i) {
    const QString& arg = all[i];
    if (arg.startsWith('-') || (i > 1 && all[i - 1] == QLatin1String("-o"))) {
      mine << arg;
      continue;
    }
    named = true;
    const QByteArray function = arg.section(':', 0, 0).toLatin1() + "()";
    if (test.metaObject()->indexOfMethod(function.constData()) >= 0) {
      mine << arg;
      has = true;
    }
  }
  *runs = !named || has;
  return mine;
}

}  // namespace

int main(int argc, char** argv) {
  tamble::TambleApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Tamble"));
  const QStringList all = QCoreApplication::arguments();
  int failures = 0;
  std::unique_ptr<QObject> tests[] = {MakeMainFormTest(), MakeMainFormMouseTest()};
  for (const auto& test : tests) {
    bool runs = false;
    const QStringList arguments = ArgumentsFor(*test, all, &runs);
    if (runs) failures += QTest::qExec(test.get(), arguments);
  }
  return failures;
}
