#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <cstdio>

#include "TambleVersion.h"
#include "export/ExportFormat.h"

namespace tamble {

namespace {

// Qt's own options that a window-system session or a user may pass: QApplication reads and
// removes them, so the parser leaves them (and their values) alone.
const char* const kQtOptionsWithValue[] = {
    "-platform",   "-platformtheme", "-platformpluginpath", "-display",      "-style",
    "-stylesheet", "-session",       "-qwindowgeometry",    "-qwindowtitle", "-qwindowicon"};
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
    if (i > 0 &&
        IsOneOf(argument, std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue))) {
      ++i;  // its value goes with it
      continue;
    }
    if (i > 0 && IsOneOf(argument, std::begin(kQtFlags), std::end(kQtFlags))) continue;
    kept << argument;
  }
  return kept;
}

// The command line's texts, in the interface's language once its translation is installed.
struct Texts {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// The name the user typed, for the usage line and for error messages.
QString ProgramName(const QStringList& arguments) {
  if (arguments.isEmpty()) return QStringLiteral("Tamble");
  return QFileInfo(arguments.constFirst()).fileName();
}

// Every option the program knows, with its description in the interface's language.
struct Options {
  Options();
  // Adds every option to `parser`, which reads double-dash and single-dash words alike.
  void AddTo(QCommandLineParser& parser) const;

  QCommandLineOption help;
  QCommandLineOption version;
  QCommandLineOption render;
  QCommandLineOption seconds;
  QCommandLineOption output;
  QCommandLineOption settings;
  QCommandLineOption language;
};

// The value names stay in ASCII: the help's columns count characters, and wide ones would push the
// descriptions out of line.
Options::Options()
    : help({QStringLiteral("h"), QStringLiteral("help")},
           Texts::tr("この説明を表示して終了します。")),
      version({QStringLiteral("v"), QStringLiteral("version")},
              Texts::tr("バージョンを表示して終了します。")),
      render(QStringLiteral("render"),
             Texts::tr("窓を開かずにモデルファイルを演奏して、--output のファイルに書き出します。"
                       "音の出る装置も画面もいりません。"),
             QStringLiteral("MODEL.DAT")),
      seconds(QStringLiteral("seconds"),
              Texts::tr("--render で演奏する秒数 (50 ミリ秒ごとに 1 ステップ)。"),
              QStringLiteral("N")),
      output(QStringLiteral("output"),
             Texts::tr(
                 "--render の書き出し先。拡張子で形式を選びます: .mid (MIDI)、.wav、.flac、.ogg。"),
             QStringLiteral("FILE")),
      settings(QStringLiteral("settings"),
               Texts::tr("--render で使う設定ファイル。省略するといつもの設定ファイルを読みます "
                         "(書き込みはしません)。"),
               QStringLiteral("INI")),
      language(
          QStringLiteral("lang"),
          Texts::tr(
              "表示する言語: ja (日本語) または en (英語)。環境変数 TAMBLE_LANG と設定ファイルの "
              "Language より優先します。"),
          QStringLiteral("ja|en")) {}

void Options::AddTo(QCommandLineParser& parser) const {
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(Texts::tr("タンブル: ボールとゴムひもで音楽を奏でるおもちゃ"));
  for (const QCommandLineOption* option :
       {&help, &version, &render, &seconds, &output, &settings, &language}) {
    parser.addOption(*option);
  }
  parser.addPositionalArgument(QStringLiteral("MODEL.DAT"),
                               Texts::tr("開くモデルファイル (省略すると前回のファイル)。"),
                               QStringLiteral("[MODEL.DAT]"));
}

// The render options, checked once the parser has read them. Empty when they are sound.
QString RenderProblem(const QCommandLineParser& parser, const Options& options,
                      RenderRequest* request) {
  const QCommandLineOption& render = options.render;
  const QCommandLineOption& seconds = options.seconds;
  const QCommandLineOption& output = options.output;
  const QCommandLineOption& settings = options.settings;
  if (!parser.isSet(render)) {
    for (const QCommandLineOption* option : {&seconds, &output, &settings}) {
      if (parser.isSet(*option)) {
        return Texts::tr("--%1 は --render と一緒に使います").arg(option->names().constFirst());
      }
    }
    return QString();
  }
  request->model_file = parser.value(render);
  if (request->model_file.isEmpty())
    return Texts::tr("--render にモデルファイルを指定してください");
  if (!parser.isSet(seconds)) return Texts::tr("--render には --seconds で秒数を指定してください");
  if (!parser.isSet(output) || parser.value(output).isEmpty()) {
    return Texts::tr("--render には --output で書き出すファイルを指定してください");
  }
  bool number = false;
  request->seconds = QLocale::c().toDouble(parser.value(seconds), &number);
  if (!number || !std::isfinite(request->seconds) || request->seconds > kLongestRenderSeconds ||
      RenderTicks(request->seconds) < 1) {
    return Texts::tr("--seconds の値 \"%1\" は使えません (%2 から %3 までの秒数を指定してください)")
        .arg(parser.value(seconds))
        .arg(kRenderTickMs / 1000.0)
        .arg(kLongestRenderSeconds);
  }
  request->output_file = parser.value(output);
  if (!ExportFormatOfPath(request->output_file.toStdString())) {
    return Texts::tr("--output の拡張子は .mid .wav .flac .ogg のどれかにしてください: %1")
        .arg(request->output_file);
  }
  request->settings_file = parser.value(settings);
  if (parser.isSet(settings) && request->settings_file.isEmpty()) {
    return Texts::tr("--settings に設定ファイルを指定してください");
  }
  return QString();
}

}  // namespace

QString ProgramVersionText() {
  return QStringLiteral("%1.%2.%3")
      .arg(TAMBLE_VERSION_MAJOR)
      .arg(TAMBLE_VERSION_MINOR)
      .arg(TAMBLE_VERSION_PATCH);
}

namespace {

// `line` made to print `text` (one line naming the problem) on standard error and exit 2.
CommandLine Failure(CommandLine line, const QString& program_name, const QString& text) {
  line.action = CommandLine::Action::Fail;
  line.output = program_name + QStringLiteral(": ") + text + QLatin1Char('\n');
  return line;
}

// `line` made to print `text` on standard output and exit 0.
CommandLine Printing(CommandLine line, CommandLine::Action action, const QString& text) {
  line.action = action;
  line.output = text;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  const Options options;
  QCommandLineParser parser;
  options.AddTo(parser);
  const QString name = ProgramName(arguments);

  CommandLine line;
  const bool parsed = parser.parse(WithoutQtOptions(arguments));
  // Known even when something else is wrong, so that the complaint comes in the language asked for.
  if (parser.isSet(options.language)) line.language = parser.value(options.language);
  if (!parsed) return Failure(line, name, parser.errorText());
  // One model file to open; a render takes its model by --render.
  const QStringList positional = parser.positionalArguments();
  const qsizetype files = parser.isSet(options.render) ? 0 : 1;
  if (positional.size() > files) {
    return Failure(line, name, Texts::tr("不明な引数です: %1").arg(positional.at(files)));
  }
  if (parser.isSet(options.help)) {
    // Without an application object Qt cannot know the program's name.
    return Printing(line, CommandLine::Action::PrintHelp,
                    parser.helpText().replace(QStringLiteral("<executable_name>"), name));
  }
  if (parser.isSet(options.version)) {
    return Printing(line, CommandLine::Action::PrintVersion,
                    QStringLiteral("Tamble ") + ProgramVersionText() + QLatin1Char('\n'));
  }
  const QString problem = RenderProblem(parser, options, &line.render);
  if (!problem.isEmpty()) return Failure(line, name, problem);
  if (parser.isSet(options.render)) line.action = CommandLine::Action::Render;
  if (!positional.isEmpty()) line.open_file = positional.constFirst();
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
