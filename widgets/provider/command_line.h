// What `travik-widgets` was asked to do on its command line.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <variant>

namespace travik::widgets {

struct PrintTimeline {
  QString kind;
  QString deck_id;  // "" for all decks
  QDateTime now;
};

// Draws one widget into a PNG: family small, medium, large (the study
// widget) or minimal (the mood widget).
struct RenderWidget {
  QString family;
  QString out;
  QString deck_id;
  QDateTime now;
};

// No arguments: show the placed widgets on the desktop.
struct RunWidgets {};

struct CommandLineError {
  QString message;
};

// Parses the arguments after the program name's. `now` stands in when no
// --now is given.
std::variant<PrintTimeline, RenderWidget, RunWidgets, CommandLineError> parse_command_line(const QStringList& arguments,
                                                                                           const QDateTime& now);

}  // namespace travik::widgets
