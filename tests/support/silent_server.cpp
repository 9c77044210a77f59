/*
 * Runs a loopback TCP server on one background thread that accepts connections, discards what
 * arrives and sends nothing back. The constructor opens the socket and a pipe before it starts the
 * thread; from then on the loop in State owns the client sockets. The connection counter is shared
 * under a mutex, and closes reach the waiting test through ClientCloses. The destructor ends the
 * loop by writing to the pipe.
 */
#include "tests/support/silent_server.h"

#include "tests/support/client_closes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace travik::testing {

struct SilentServer::State {
  int listener = -1;
  int wake[2] = {-1, -1};  // a byte on wake[1] ends the loop
  int port = 0;
  std::thread thread;

  mutable std::mutex mutex;
  std::size_t connections = 0;
  ClientCloses client_closes;

  void serve() {
    std::vector<int> clients;
    for (;;) {
      // Rebuilt on every pass, so slots 0 and 1 stay fixed and clients start at 2; one accepted in
      // this pass is first polled in the next.
      std::vector<pollfd> watched{{wake[0], POLLIN, 0}, {listener, POLLIN, 0}};
      for (int client : clients) watched.push_back({client, POLLIN, 0});
      if (::poll(watched.data(), watched.size(), -1) < 0) continue;
      if (watched[0].revents != 0) break;
      if (watched[1].revents & POLLIN) take_connection(clients);
      for (std::size_t i = 2; i < watched.size(); ++i) {
        if (watched[i].revents == 0 || still_open(watched[i].fd)) continue;
        note_close(watched[i].fd, clients);
      }
    }
    // Clients still held at shutdown are closed without a note, so stopping the server adds no
    // client closes.
    for (int client : clients) ::close(client);
  }

  void take_connection(std::vector<int>& clients) {
    const int client = ::accept(listener, nullptr, nullptr);
    if (client < 0) return;
    clients.push_back(client);
    std::lock_guard lock(mutex);
    ++connections;
  }

  // Reads and drops what the client sent; false once it has gone.
  static bool still_open(int client) {
    char buffer[4096];
    const ssize_t read = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
    // Zero means the client finished sending, and errors such as a reset count as gone too; only
    // an empty socket or an interrupted call keeps it.
    return read > 0 || (read < 0 && (errno == EAGAIN || errno == EINTR));
  }

  void note_close(int client, std::vector<int>& clients) {
    ::close(client);
    std::erase(clients, client);
    client_closes.note();
  }
};

SilentServer::SilentServer() : state_(std::make_shared<State>()) {
  State& state = *state_;
  state.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (state.listener < 0 || ::bind(state.listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(state.listener, 64) != 0 ||
      ::getsockname(state.listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(state.wake, O_CLOEXEC) != 0) {
    throw std::runtime_error("the silent server could not listen");
  }
  state.port = ntohs(address.sin_port);
  // Started last, because the loop reads the listener and the pipe without a lock.
  state.thread = std::thread([&state] { state.serve(); });
}

SilentServer::~SilentServer() {
  const char byte = 0;
  (void)::write(state_->wake[1], &byte, 1);
  // Joining first keeps the thread from polling descriptors that are already closed.
  state_->thread.join();
  for (int fd : {state_->listener, state_->wake[0], state_->wake[1]}) ::close(fd);
}

std::string SilentServer::base_url() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::size_t SilentServer::connections() const {
  std::lock_guard lock(state_->mutex);
  return state_->connections;
}

std::optional<std::chrono::steady_clock::time_point> SilentServer::wait_for_client_close(
    std::chrono::milliseconds timeout) {
  return state_->client_closes.wait_for_next(timeout);
}

}  // namespace travik::testing
