// Why a model call failed, in the learner's words. The HTTP client and the
// providers write the words of a known cause at the front of the call's
// error text; the screens find them there again (ai_failure_words_in), so
// that the tutor chat, explanations and card generation say the same thing
// for the same cause, whatever prefixes the text gathered on its way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace travik::ai {

enum class AiFailure {
  ServerUnreachable,      // no connection to a network server
  LocalServerNotRunning,  // no connection to the local model server
  StoppedAnswering,       // a network server went silent past its limit
  LocalModelSilent,       // the local model went silent past its limit
  CutOff,                 // the answer broke off before its end
  WebPage,                // a success status whose body is a web page
  ModelRefused,           // the server does not have or refuses the model
};

std::string_view ai_failure_words(AiFailure failure);

// "<words> (<detail>)", or the words alone for an empty detail.
std::string with_failure_words(AiFailure failure, std::string_view detail);

// The words of the cause written into an error text, if any.
std::optional<std::string_view> ai_failure_words_in(std::string_view error_text);

// Whether a body the server sent with a success status is a web page.
bool looks_like_web_page(std::string_view content_type, std::string_view body);

// Whether a refusal (4xx) names the model as what is wrong.
bool refuses_the_model(int status, std::string_view body);

}  // namespace travik::ai
