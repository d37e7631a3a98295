#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "TambleVersion.h"

namespace tamble {

namespace {

// Qt's own options that a window-system session or a user may pass: QApplication reads and
// removes them, so the parser leaves them (and their values) alone.
const char* const kQtOptionsWithValue[] = {"-platform", "-platformtheme", "-platformpluginpath",
                                           "-display", "-style", "-stylesheet", "-session",
                                           "-qwindowgeometry", "-qwindowtitle", "-qwindowicon"};
const char* const kQtFlags[] = {"-reverse", "-nograb", "-dograb", "-sync"};

bool IsOneOf(const QString& argument, const char* const* first, const char* const* last) {
  for (const char* const* name = first; name != last; ++name) {
    // Qt accepts both one and two leading dashes for these.
    if (argument == QLatin1String(*name) || argument == QLatin1Char('-') + QLatin1String(*name)) {
      return true;
    }
  }
  return false;
}

QStringList WithoutQtOptions(const QStringList& arguments) {
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    if (i > 0 && IsOneOf(argument, std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue))) {
      ++i;  // its value goes with it
      continue;
    }
    if (i > 0 && IsOneOf(argument, std::begin(kQtFlags), std::end(kQtFlags))) continue;
    kept << argument;
  }
  return kept;
}

QString Tr(const char* text) { return QCoreApplication::translate("CommandLine", text); }

// The name the user typed, for the usage line and for error messages.
QString ProgramName(const QStringList& arguments) {
  if (arguments.isEmpty()) return QStringLiteral("Tamble");
  return QFileInfo(arguments.constFirst()).fileName();
}

}  // namespace

QString ProgramVersionText() {
  return QStringLiteral("%1.%2.%3.%4")
      .arg(TAMBLE_VERSION_MAJOR)
      .arg(TAMBLE_VERSION_MINOR)
      .arg(TAMBLE_VERSION_PATCH)
      .arg(TAMBLE_VERSION_TWEAK);
}

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(Tr("タンブル: ボールとゴムひもで音楽を奏でるおもちゃ"));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                Tr("この説明を表示して終了します。"));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   Tr("バージョンを表示して終了します。"));
  parser.addOption(help);
  parser.addOption(version);

  const QString name = ProgramName(arguments);
  CommandLine line;
  if (!parser.parse(WithoutQtOptions(arguments))) {
    line.action = CommandLine::Action::Fail;
    line.output = name + QStringLiteral(": ") + parser.errorText() + QLatin1Char('\n');
    return line;
  }
  if (!parser.positionalArguments().isEmpty()) {
    line.action = CommandLine::Action::Fail;
    line.output = name + QStringLiteral(": ") +
                  Tr("不明な引数です: %1").arg(parser.positionalArguments().constFirst()) +
                  QLatin1Char('\n');
    return line;
  }
  if (parser.isSet(help)) {
    line.action = CommandLine::Action::PrintHelp;
    // Without an application object Qt cannot know the program's name.
    line.output = parser.helpText().replace(QStringLiteral("<executable_name>"), name);
    return line;
  }
  if (parser.isSet(version)) {
    line.action = CommandLine::Action::PrintVersion;
    line.output = QStringLiteral("Tamble ") + ProgramVersionText() + QLatin1Char('\n');
    return line;
  }
  return line;
}

int Answer(const CommandLine& line) {
  const QByteArray text = line.output.toLocal8Bit();
  const bool failed = line.action == CommandLine::Action::Fail;
  std::fputs(text.constData(), failed ? stderr : stdout);
  std::fflush(failed ? stderr : stdout);
  return failed ? kBadArgumentsExit : 0;
}

}  // namespace tamble
