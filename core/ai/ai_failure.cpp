/*
 * Ties each cause of a failed model call to one fixed sentence and finds the cause again from
 * text. The sentence itself is the link: with_failure_words puts it into an error text, and
 * ai_failure_words_in later searches for the same characters. Two further checks judge a response
 * by its status, content type or body.
 */
#include "core/ai/ai_failure.h"

#include <array>

#include "core/store/types/ascii_case.h"

namespace travik::ai {
namespace {

// The search in ai_failure_words_in covers only the causes listed here, so a new enumerator
// belongs in this list as well as in the switch.
constexpr std::array kAllFailures{AiFailure::ServerUnreachable,
                                  AiFailure::LocalServerNotRunning,
                                  AiFailure::StoppedAnswering,
                                  AiFailure::LocalModelSilent,
                                  AiFailure::CutOff,
                                  AiFailure::WebPage,
                                  AiFailure::ModelRefused};

std::string_view skip_space(std::string_view text) {
  const auto start = text.find_first_not_of(" \t\r\n");
  // A blank text gives an empty view, because substr(npos) would throw.
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

std::string_view ai_failure_words(AiFailure failure) {
  switch (failure) {
    case AiFailure::ServerUnreachable:
      return "The AI server could not be reached. Check its address in Settings and your connection, then try again.";
    case AiFailure::LocalServerNotRunning: return "The local model server is not running. Start it, then try again.";
    case AiFailure::StoppedAnswering: return "The AI server stopped answering. Try again in a moment.";
    case AiFailure::LocalModelSilent:
      return "The model on this computer stopped answering for several minutes. Check that the local model server "
             "is still running, then try again.";
    case AiFailure::CutOff: return "The AI server stopped in the middle of its answer. Try again.";
    case AiFailure::WebPage:
      return "The AI server's address answered with a web page instead of the model. Check the address in Settings.";
    case AiFailure::ModelRefused:
      return "The AI server refused the model. Choose one of the server's models in Settings.";
  }
  // A listed cause must not end up here: empty words are found in any text, so the search would
  // stop at that cause.
  return {};
}

std::string with_failure_words(AiFailure failure, std::string_view detail) {
  std::string text(ai_failure_words(failure));
  if (!detail.empty()) text.append(" (").append(detail).append(")");
  return text;
}

std::optional<std::string_view> ai_failure_words_in(std::string_view error_text) {
  for (const AiFailure failure : kAllFailures) {
    const std::string_view words = ai_failure_words(failure);
    // The view returned points at a string literal, not into error_text, so it may outlive the
    // text searched.
    if (error_text.find(words) != std::string_view::npos) return words;
  }
  return std::nullopt;
}

bool looks_like_web_page(std::string_view content_type, std::string_view body) {
  if (ascii_lower(std::string(content_type)).starts_with("text/html")) return true;
  // Fifteen characters are enough, as the longer marker has 14, and a large body is not copied
  // whole.
  const std::string opening = ascii_lower(std::string(skip_space(body).substr(0, 15)));
  return opening.starts_with("<!doctype html") || opening.starts_with("<html");
}

bool refuses_the_model(int status, std::string_view body) {
  if (status != 400 && status != 404) return false;
  const std::string text = ascii_lower(std::string(body));
  // Both parts are needed: "Model x not found" counts, "Page not found" does not.
  return text.find("model") != std::string::npos &&
         (text.find("not found") != std::string::npos || text.find("does not exist") != std::string::npos ||
          text.find("model_not_found") != std::string::npos || text.find("unknown model") != std::string::npos);
}

}  // namespace travik::ai
