/*
 * Runs an HTTP server on its own thread and answers each GET or POST with the next reply a test
 * has queued. The handler first records the request, then takes a reply, and either sends it whole
 * or plays it out piece by piece with pauses and a chosen ending. The test thread and the server's
 * threads meet in State, whose mutex guards the queue, the record and the stop flag. Stopping
 * wakes handlers that are waiting, so the destructor need not sit out a long stall. The remaining
 * functions build response bodies and cut them into pieces.
 */
#include "tests/support/llm_test_server.h"

#include "tests/support/client_closes.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace travik::testing {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

ScriptedReply ScriptedReply::json(int status, std::string body) {
  ScriptedReply reply;
  reply.status = status;
  reply.chunks = {std::move(body)};
  return reply;
}

ScriptedReply ScriptedReply::text(int status, std::string body) {
  ScriptedReply reply = json(status, std::move(body));
  reply.content_type = "text/plain";
  return reply;
}

// Unlike json and text, this sets a 2 ms pause, so the pieces tend to reach the client in separate
// reads.
ScriptedReply ScriptedReply::stream(std::vector<std::string> chunks, std::string content_type) {
  ScriptedReply reply;
  reply.content_type = std::move(content_type);
  reply.chunks = std::move(chunks);
  reply.streamed = true;
  reply.pause = std::chrono::milliseconds(2);
  return reply;
}

// mutex guards stopping, replies and requests; client_closes has its own lock. port is set before
// the server thread starts and does not change afterwards.
struct LlmTestServer::State {
  httplib::Server server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;
  std::condition_variable stopping_changed;
  bool stopping = false;
  std::deque<ScriptedReply> replies;
  std::vector<RecordedRequest> requests;
  ClientCloses client_closes;

  // Waits `duration` unless the client goes away first (the close noted)
  // or the server stops; true when the whole time passed.
  bool watch(std::chrono::milliseconds duration, httplib::DataSink& sink) {
    // The wait is cut into short steps because a closed connection wakes nobody and has to be
    // polled for. A 12 ms wait takes about three steps, so it can overrun by part of one.
    constexpr std::chrono::milliseconds kStep{5};
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
      if (!sink.is_writable()) {
        client_closes.note();
        return false;
      }
      if (!wait(kStep)) return false;
    }
    return true;
  }

  // Sleeps, waking early when the server stops; false once it is stopping.
  bool wait(std::chrono::milliseconds duration) {
    // Must be called without holding mutex, which is not recursive. The predicate is tested before
    // sleeping, so a stop that came earlier returns false at once, and a spurious wakeup does not
    // shorten the wait.
    std::unique_lock lock(mutex);
    stopping_changed.wait_for(lock, duration, [this] { return stopping; });
    return !stopping;
  }

  void handle(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest recorded{request.method, request.target, {}, request.body};
    for (const auto& [name, value] : request.headers) recorded.headers.emplace_back(name, value);
    std::optional<ScriptedReply> reply;
    {
      // Recording and taking the reply share one lock, so with simultaneous requests the nth one
      // recorded still gets the nth reply queued. It also comes before any delay, so a test can
      // see a request whose answer is still held back.
      std::lock_guard lock(mutex);
      requests.push_back(std::move(recorded));
      if (!replies.empty()) {
        reply = std::move(replies.front());
        replies.pop_front();
      }
    }
    if (!reply) {
      response.status = 500;
      response.set_content("no scripted reply", "text/plain");
      return;
    }
    if (reply->head_delay.count() > 0 && !wait(reply->head_delay)) return;
    response.status = reply->status;
    for (const auto& [name, value] : reply->headers) response.set_header(name, value);
    // A body that ends normally is joined and sent in one go, so pause has no effect here. Abort
    // and Stall go on to the chunked path even when streamed is false, since they must break off
    // inside the body.
    if (!reply->streamed && reply->ending == ScriptedReply::Ending::Complete) {
      std::string body;
      for (const std::string& chunk : reply->chunks) body += chunk;
      response.set_content(body, reply->content_type);
      return;
    }
    // The provider runs after handle has returned, so the script is shared with the lambda instead
    // of staying on this stack frame.
    auto script = std::make_shared<ScriptedReply>(std::move(*reply));
    response.set_chunked_content_provider(script->content_type, [this, script](std::size_t, httplib::DataSink& sink) {
      for (std::size_t i = 0; i < script->chunks.size(); ++i) {
        // The pause falls between pieces only: three pieces have two pauses, and the first goes
        // out at once.
        if (i > 0 && script->pause.count() > 0 && !watch(script->pause, sink)) return false;
        if (!sink.write(script->chunks[i].data(), script->chunks[i].size())) return false;
      }
      // Only done() sends the final chunk that marks a complete body. Returning false makes the
      // library drop the connection, so the client sees a truncated body after Abort, and after
      // Stall whichever way the wait ended.
      switch (script->ending) {
        case ScriptedReply::Ending::Complete: sink.done(); return true;
        case ScriptedReply::Ending::Abort: return false;
        case ScriptedReply::Ending::Stall: watch(script->stall, sink); return false;
      }
      return false;
    });
  }
};

LlmTestServer::LlmTestServer(std::size_t connections) : state_(std::make_shared<State>()) {
  // The handlers live inside State's own server, so capturing the shared_ptr would form a cycle.
  // The raw pointer stays valid because the destructor joins the server thread before releasing
  // State.
  State* state = state_.get();
  if (connections > 0) state->server.new_task_queue = [connections] { return new httplib::ThreadPool(connections); };
  auto handler = [state](const httplib::Request& request, httplib::Response& response) {
    state->handle(request, response);
  };
  // One request per connection, so an idle kept-alive client does not hold on to a worker thread.
  state->server.set_keep_alive_max_count(1);
  state->server.Get(".*", handler);
  state->server.Post(".*", handler);
  // Binding happens before the thread starts, so the port is known by the time the constructor
  // returns. The loop below then waits until the server runs, so that stop() in the destructor has
  // a running server to act on.
  state->port = state->server.bind_to_any_port("127.0.0.1");
  state->thread = std::thread([state] { state->server.listen_after_bind(); });
  while (!state->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: the flag is set and waiters are woken before the join, because the server
// thread finishes only after its handlers do, and a stall may last 10 seconds by default.
LlmTestServer::~LlmTestServer() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->stopping_changed.notify_all();
  state_->server.stop();
  if (state_->thread.joinable()) state_->thread.join();
}

int LlmTestServer::port() const { return state_->port; }

std::string LlmTestServer::base_url() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

void LlmTestServer::enqueue(ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->replies.push_back(std::move(reply));
}

std::optional<std::chrono::steady_clock::time_point> LlmTestServer::wait_for_client_close(
    std::chrono::milliseconds timeout) {
  // State's mutex is not held during this wait, so handlers can go on serving and note the close.
  return state_->client_closes.wait_for_next(timeout);
}

std::vector<RecordedRequest> LlmTestServer::requests() const {
  std::lock_guard lock(state_->mutex);
  // A copy, since handlers may append while the test reads its result.
  return state_->requests;
}

std::size_t LlmTestServer::request_count() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests.size();
}

RecordedRequest LlmTestServer::last_request() const {
  std::lock_guard lock(state_->mutex);
  return state_->requests.empty() ? RecordedRequest{} : state_->requests.back();
}

// ----- wire formats -----

std::string sse_data(std::string_view json) { return "data: " + std::string(json) + "\n\n"; }

// Cutting "abcdef" at 2 and 5 gives "ab", "cde" and "f". There is always one more piece than cuts;
// a cut at 0, at the end or repeated gives an empty piece.
std::vector<std::string> split_at(std::string_view body, std::vector<std::size_t> cuts) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t cut : cuts) {
    pieces.emplace_back(body.substr(start, cut - start));
    start = cut;
  }
  pieces.emplace_back(body.substr(start));
  return pieces;
}

// size must be above zero or the loop does not advance. "abcde" by 2 gives "ab", "cd" and "e"; an
// empty body gives no pieces, where split_at gives one empty piece.
std::vector<std::string> split_every(std::string_view body, std::size_t size) {
  std::vector<std::string> pieces;
  for (std::size_t start = 0; start < body.size(); start += size) pieces.emplace_back(body.substr(start, size));
  return pieces;
}

// The extra braces around the choice make a one-element array. The two token counts differ, so a
// test notices if a reader swaps them.
std::string openai_reply(std::string_view content, std::string_view model, std::string_view finish_reason) {
  nlohmann::json reply = {
      {"id", "chatcmpl-1"},
      {"object", "chat.completion"},
      {"model", model},
      {"choices",
       {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", content}}}, {"finish_reason", finish_reason}}}},
      {"usage", {{"prompt_tokens", 5}, {"completion_tokens", 7}}}};
  return reply.dump();
}

std::string openai_delta_event(std::string_view content) {
  nlohmann::json event = {{"choices", {{{"index", 0}, {"delta", {{"content", content}}}}}}};
  return sse_data(event.dump());
}

std::string anthropic_reply(std::string_view text, std::string_view model, std::string_view stop_reason) {
  nlohmann::json reply = {{"id", "msg_1"},
                          {"type", "message"},
                          {"role", "assistant"},
                          {"model", model},
                          {"content", {{{"type", "text"}, {"text", text}}}},
                          {"stop_reason", stop_reason},
                          {"usage", {{"input_tokens", 3}, {"output_tokens", 4}}}};
  return reply.dump();
}

// Takes no model: modelVersion is fixed, so a test can tell a model read from the reply from the
// one it asked for.
std::string gemini_reply(std::string_view text, std::string_view finish_reason) {
  nlohmann::json reply = {
      {"candidates",
       {{{"content", {{"role", "model"}, {"parts", {{{"text", text}}}}}}, {"finishReason", finish_reason}}}},
      {"usageMetadata", {{"promptTokenCount", 2}, {"candidatesTokenCount", 3}}},
      {"modelVersion", "gemini-other-version"}};
  return reply.dump();
}

std::string ollama_reply(std::string_view content, std::string_view model, std::string_view done_reason) {
  nlohmann::json reply = {{"model", model},         {"message", {{"role", "assistant"}, {"content", content}}},
                          {"done", true},           {"done_reason", done_reason},
                          {"prompt_eval_count", 9}, {"eval_count", 11}};
  return reply.dump();
}

// finish_reason, provider and the cost are fixed whatever the model, so a test can vary only the
// text and the model name.
std::string gateway_reply(std::string_view response, std::string_view model) {
  nlohmann::json reply = {{"response", response}, {"finish_reason", "stop"}, {"input_tokens", 10},
                          {"output_tokens", 20},  {"est_usd_cents", 3},      {"provider", "anthropic"},
                          {"model", model}};
  return reply.dump();
}

}  // namespace travik::testing
