// A local stand-in for language-model servers, on 127.0.0.1 at a port the
// system picks. Tests script its replies in order (status, body pieces
// written one by one with pauses, an abrupt close or a stall) and read back
// every request it received. Helpers build the wire formats of the hosted
// gateway, OpenAI-compatible servers, Anthropic, Gemini and Ollama.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace travik::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // path with its query string
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of that name (any letter case).
  std::optional<std::string> header(std::string_view name) const;
};

struct ScriptedReply {
  enum class Ending {
    Complete,  // the body ends normally
    Abort,     // the connection is closed in the middle of the body
    Stall,     // nothing more is sent until the server stops or the stall ends
  };

  int status = 200;
  std::string content_type = "application/json";
  std::vector<std::string> chunks;     // the body, written and flushed piece by piece
  std::chrono::milliseconds pause{0};  // between two pieces
  bool streamed = false;               // chunked transfer encoding
  Ending ending = Ending::Complete;
  std::chrono::milliseconds stall{10'000};                   // how long a stall lasts at most
  std::chrono::milliseconds head_delay{0};                   // silence before anything is sent
  std::vector<std::pair<std::string, std::string>> headers;  // more header fields ("Location", ...)

  static ScriptedReply json(int status, std::string body);
  static ScriptedReply text(int status, std::string body);
  static ScriptedReply stream(std::vector<std::string> chunks, std::string content_type = "text/event-stream");
};

class LlmTestServer {
 public:
  // `connections`: how many requests it serves at once (each stalled reply
  // holds one); 0 keeps the HTTP library's default.
  explicit LlmTestServer(std::size_t connections = 0);
  ~LlmTestServer();
  LlmTestServer(const LlmTestServer&) = delete;
  LlmTestServer& operator=(const LlmTestServer&) = delete;

  int port() const;
  std::string base_url() const;  // "http://127.0.0.1:<port>"

  // Replies are served in the order they were queued; a request with no
  // reply left gets 500 "no scripted reply".
  void enqueue(ScriptedReply reply);

  // When the client of a stalled reply, or of one paused between two
  // pieces, closed its connection: waits up to `timeout` for the next close
  // not yet taken.
  std::optional<std::chrono::steady_clock::time_point> wait_for_client_close(std::chrono::milliseconds timeout);

  std::vector<RecordedRequest> requests() const;
  std::size_t request_count() const;
  RecordedRequest last_request() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// ----- wire formats -----

// One server-sent event carrying a JSON payload: "data: <json>\n\n".
std::string sse_data(std::string_view json);
// The body cut at the given byte offsets (ascending).
std::vector<std::string> split_at(std::string_view body, std::vector<std::size_t> cuts);
// The body in pieces of `size` bytes (the last may be shorter).
std::vector<std::string> split_every(std::string_view body, std::size_t size);

std::string openai_reply(std::string_view content, std::string_view model, std::string_view finish_reason);
std::string openai_delta_event(std::string_view content);
std::string anthropic_reply(std::string_view text, std::string_view model, std::string_view stop_reason);
std::string gemini_reply(std::string_view text, std::string_view finish_reason);
std::string ollama_reply(std::string_view content, std::string_view model, std::string_view done_reason);
std::string gateway_reply(std::string_view response, std::string_view model);

// The address of a server that was started and stopped: nothing listens
// there, so a request to it fails as with a model server that is not running.
inline std::string stopped_server_url() {
  LlmTestServer gone;
  return gone.base_url();
}

}  // namespace travik::testing
