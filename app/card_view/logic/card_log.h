// Where the card views' failures and notes go. QML makes the card views
// and hands them nothing, so the process hands them its log once, in
// main(), for as long as a CardLogSink lives; without one (most tests)
// nothing is logged. Callable from any thread.
#pragma once

#include <QString>
#include <functional>

namespace travik::card_view {

struct CardLog {
  using Write = std::function<void(const QString& message, const QString& context)>;
  Write error;  // a failure
  Write info;   // a note
};

// One at a time; it must not outlive what its writers reach.
class CardLogSink {
 public:
  explicit CardLogSink(CardLog log);
  ~CardLogSink();
  CardLogSink(const CardLogSink&) = delete;
  CardLogSink& operator=(const CardLogSink&) = delete;
};

// `context` names the function that failed.
void card_log_error(const QString& message, const QString& context);
void card_log_info(const QString& message, const QString& context);

}  // namespace travik::card_view
