// A server on 127.0.0.1, at a port the system picks, that takes every
// connection, reads what its client sends and never answers a byte: a model
// server that went silent before its answer's head. It notes when each
// client closed its connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace travik::testing {

class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string base_url() const;  // "http://127.0.0.1:<port>"
  // Connections taken so far.
  std::size_t connections() const;
  // When the next client not yet taken closed its connection: waits up to
  // `timeout` for one.
  std::optional<std::chrono::steady_clock::time_point> wait_for_client_close(std::chrono::milliseconds timeout);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace travik::testing
