/*
 * Turns the argument list into one of four results, so the caller branches on a variant and
 * nothing here prints or exits. An empty list means running the widgets. Otherwise the options are
 * parsed and then checked in a fixed order: stray arguments, the start time, the choice of mode,
 * and last the values that mode needs. The first check that fails decides the error message.
 */
#include "command_line.h"

#include <QCommandLineParser>

#include "widget_entry.h"

namespace travik::widgets {
namespace {

// "2025-03-04T10:20", with seconds, milliseconds or an offset; local time
// when no offset is given.
QDateTime parse_moment(const QString& text) {
  QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!moment.isValid()) moment = QDateTime::fromString(text, Qt::ISODate);
  return moment;
}

}  // namespace

std::variant<PrintTimeline, RenderWidget, RunWidgets, CommandLineError> parse_command_line(const QStringList& arguments,
                                                                                           const QDateTime& now) {
  if (arguments.isEmpty()) return RunWidgets{};
  QCommandLineParser parser;
  // In this mode "-render small" is read like "--render small" and not as a run of one-letter
  // options.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption print(QStringLiteral("print-timeline"), "Print the widget's timeline as JSON.");
  const QCommandLineOption kind(QStringLiteral("kind"), "TravikWidget or TravikMinimalWidget.", "kind",
                                kStudyWidgetKind);
  const QCommandLineOption deck(QStringLiteral("deck"), "The deck's id; empty for all decks.", "id", "");
  const QCommandLineOption moment(QStringLiteral("now"), "The moment to start from (ISO 8601).", "time");
  const QCommandLineOption render(QStringLiteral("render"), "Draw one widget: small, medium, large or minimal.",
                                  "family");
  const QCommandLineOption out(QStringLiteral("out"), "The PNG file --render writes.", "file");
  parser.addOptions({print, kind, deck, moment, render, out});
  // parse() skips its first element as the program's name, so a name is put in front; without it
  // the first real argument would be lost. Unlike process(), it reports a bad option by returning
  // false and does not end the program.
  if (!parser.parse(QStringList{"travik-widgets"} + arguments)) return CommandLineError{parser.errorText()};
  if (!parser.positionalArguments().isEmpty()) {
    return CommandLineError{"unexpected argument: " + parser.positionalArguments().first()};
  }
  QDateTime start = now;
  if (parser.isSet(moment)) {
    start = parse_moment(parser.value(moment));
    if (!start.isValid()) return CommandLineError{"not an ISO 8601 time: " + parser.value(moment)};
  }
  // Equal flags mean both modes were given or neither, so "--deck x" alone is an error although an
  // empty command line is not.
  if (parser.isSet(print) == parser.isSet(render)) {
    return CommandLineError{"give one of --print-timeline or --render"};
  }
  if (parser.isSet(render)) {
    const QString family = parser.value(render);
    if (!QStringList{"small", "medium", "large", "minimal"}.contains(family)) {
      return CommandLineError{"unknown widget size: " + family};
    }
    // value() is empty for an option that was not given, so a missing --out and an empty one are
    // caught alike.
    if (parser.value(out).isEmpty()) return CommandLineError{"--render needs --out <file.png>"};
    return RenderWidget{family, parser.value(out), parser.value(deck), start};
  }
  PrintTimeline request{parser.value(kind), parser.value(deck), start};
  if (request.kind != kStudyWidgetKind && request.kind != kMoodWidgetKind) {
    return CommandLineError{"unknown widget kind: " + request.kind};
  }
  return request;
}

}  // namespace travik::widgets
