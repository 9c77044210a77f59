/*
 * Starts PostgreSQL and Python servers as child processes for tests and ends them again. Children
 * are forked in spawn and reaped through wait_for; run handles commands that finish, while stop
 * ends the long-lived servers. A cluster is initialised, started and given a migrated template
 * once, and each backend then copies that template, writes a settings file and launches a server
 * over it. The Python servers report their address through a ready file, which is polled until it
 * appears. A backend keeps a reference to its cluster, so the cluster must outlive it.
 */
#include "tests/support/local_backend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace travik::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPgBin = "/usr/lib/postgresql/15/bin/";
constexpr const char* kSuperuser = "travik";

// The account the cluster runs under: `postgres` when we are root.
struct ClusterUser {
  // While this is false, uid and gid mean nothing and spawn leaves the child's identity alone.
  bool switch_user = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

ClusterUser cluster_user() {
  ClusterUser user;
  if (geteuid() != 0) return user;
  const passwd* entry = getpwnam("postgres");
  if (entry == nullptr) throw std::runtime_error("running as root needs the postgres user to run the cluster");
  user.switch_user = true;
  user.uid = entry->pw_uid;
  user.gid = entry->pw_gid;
  return user;
}

// Starts `argv`; the child ends with `death_signal` when this process dies.
// Output goes to `log_path` (or is captured through `output_fd`).
pid_t spawn(const std::vector<std::string>& argv, const ClusterUser& user, int death_signal, const fs::path& log_path,
            int output_fd = -1) {
  // The pointers lead into argv's strings, and the list is built before fork because allocating
  // memory is not async-signal-safe.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // O_APPEND keeps the output of earlier launches when a server restarts into the same log.
  // O_CLOEXEC closes this descriptor at exec, but the copies dup2 makes on 1 and 2 stay open.
  const int log_fd =
      output_fd >= 0 ? output_fd : ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (log_fd < 0) throw std::runtime_error("cannot open " + log_path.string());
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (user.switch_user && (setgid(user.gid) != 0 || setuid(user.uid) != 0)) _exit(126);
    // Must follow the user switch, because Linux clears the parent-death signal when a process
    // changes its credentials.
    prctl(PR_SET_PDEATHSIG, death_signal);
    // If the parent died before prctl took effect, no signal will ever come; the changed parent
    // pid reveals that case.
    if (getppid() != parent) _exit(125);
    const int null_fd = ::open("/dev/null", O_RDONLY);
    dup2(null_fd, 0);
    dup2(log_fd, 1);
    dup2(log_fd, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  // Only a log opened here is closed; a descriptor passed in stays the caller's. This comes before
  // the fork check so that a failed fork leaks nothing.
  if (output_fd < 0) ::close(log_fd);
  if (pid < 0) throw std::runtime_error("fork failed");
  return pid;
}

// Waits up to `limit` for `pid`; its exit status, or nothing while it runs.
std::optional<int> wait_for(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    // A death by signal is reported as shells do it: SIGKILL, number 9, gives 137.
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // waitpid fails when there is no such child, for example one already reaped. Callers then see
    // -1, a finished process, and not the empty result that means still running.
    if (done < 0) return -1;
    // Checked after waitpid, so even a zero limit polls once.
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

void stop(pid_t& pid, int signal) {
  // kill treats 0 and negative pids as process groups or as every process, so an unset pid must
  // not reach it. Setting pid to -1 at the end makes a second stop harmless.
  if (pid <= 0) return;
  kill(pid, signal);
  if (!wait_for(pid, 10s)) {
    kill(pid, SIGKILL);
    wait_for(pid, 10s);
  }
  pid = -1;
}

// Runs a command to its end; its exit status and output.
std::pair<int, std::string> run(const std::vector<std::string>& argv, const ClusterUser& user = {}) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // The child writes both stdout and stderr into the pipe. The parent's own write end has to be
  // closed before reading, or read would never see the end of the output.
  const pid_t pid = spawn(argv, user, SIGKILL, {}, pipe_fds[1]);
  ::close(pipe_fds[1]);
  std::string output;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  // Waiting comes after the output is drained, since a child blocked on a full pipe could not
  // exit. A status of -1 also covers a child still running at the limit.
  const auto status = wait_for(pid, 120s);
  return {status.value_or(-1), output};
}

// A file that cannot be opened gives an empty string, which start_python_server relies on to
// notice a missing ready file.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string random_hex(size_t length) {
  std::random_device device;
  std::string text;
  const char* digits = "0123456789abcdef";
  while (text.size() < length) text.push_back(digits[device() % 16]);
  return text;
}

// A member of the server's one-line ready file, {"port": .., "url": "..", "anon_key": ".."}.
std::string text_member(const std::string& json, const std::string& key) {
  // Matches only string members written with one space after the colon, and undoes no escapes. In
  // {"url": "http"} the 8-character marker is found at 1, the value starts at 9, the closing quote
  // is at 13, and 13 - 1 - 8 leaves 4 characters.
  const std::string marker = "\"" + key + "\": \"";
  const size_t start = json.find(marker);
  if (start == std::string::npos) return {};
  const size_t end = json.find('"', start + marker.size());
  return json.substr(start + marker.size(), end - start - marker.size());
}

// Escapes quotes and backslashes only, so the text must hold no control characters.
std::string json_text(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

// Starts a Python server script that writes a ready file once it listens;
// the file's JSON text. `pid` is set as soon as the process runs.
std::string start_python_server(std::vector<std::string> args, const fs::path& dir, const std::string& name,
                                pid_t& pid) {
  const fs::path ready = dir / (name + "-ready.json");
  const fs::path log = dir / (name + ".log");
  // A restart uses the same folder, and the previous launch's ready file would otherwise be taken
  // for the new one.
  fs::remove(ready);
  args.insert(args.begin(), kBackendPython);
  args.push_back("--ready-file");
  args.push_back(ready.string());
  pid = spawn(args, {}, SIGTERM, log);
  // wait_for serves as both the pause and the check for an early exit; 3000 rounds of 10 ms allow
  // at least 30 seconds.
  for (int attempt = 0; attempt < 3000 && !fs::exists(ready); ++attempt) {
    if (wait_for(pid, 10ms)) {
      // The child is already reaped, so its pid may be reused; clearing it keeps the caller's
      // cleanup from signalling a stranger.
      pid = -1;
      throw std::runtime_error(name + " ended at start: " + read_file(log));
    }
  }
  const std::string json = read_file(ready);
  // Covers both a timeout and a file without a url. The pid stays set here, so the caller's catch
  // block stops the process.
  if (text_member(json, "url").empty()) throw std::runtime_error(name + " did not start: " + read_file(log));
  return json;
}

}  // namespace

OpenIdStandIn::OpenIdStandIn() {
  try {
    url_ = text_member(start_python_server({(backend_source_dir() / "testing" / "openid_standin.py").string()},
                                           dir_.path(), "openid", process_),
                       "url");
  } catch (...) {
    // A destructor does not run for an object whose constructor threw, so the child has to be
    // stopped here. The cluster and the backend follow the same pattern.
    stop(process_, SIGTERM);
    throw;
  }
}

OpenIdStandIn::~OpenIdStandIn() { stop(process_, SIGTERM); }

// Without TRAVIK_SOURCE_DIR the tests have to run from the folder that contains backend.
fs::path backend_source_dir() {
  const char* source = std::getenv("TRAVIK_SOURCE_DIR");
  return (source ? fs::path(source) : fs::current_path()) / "backend";
}

LocalCluster::LocalCluster() {
  try {
    set_up();
  } catch (...) {
    stop(postmaster_, SIGQUIT);
    throw;
  }
}

void LocalCluster::set_up() {
  const ClusterUser user = cluster_user();
  fs::create_directories(socket_dir());
  if (user.switch_user) {
    // initdb creates the data folder and the server its socket as the switched user, who therefore
    // has to own both folders.
    for (const fs::path& p : {dir_.path(), socket_dir()})
      if (chown(p.c_str(), user.uid, user.gid) != 0) throw std::runtime_error("cannot hand the cluster folder over");
  }
  const auto [status, output] =
      run({std::string(kPgBin) + "initdb", "-D", (dir_.path() / "data").string(), "-U", kSuperuser, "--auth=trust",
           "-E", "UTF8", "--locale=C.UTF-8", "--no-sync", "--no-instructions"},
          user);
  if (status != 0) throw std::runtime_error("initdb failed: " + output);
  start();
  sql("postgres", "CREATE DATABASE travik_template");
  const fs::path settings = dir_.path() / "template.json";
  // The temporary stream closes at the end of the statement, so the settings are on disk before
  // run.py reads them.
  std::ofstream(settings) << "{\"dsn\": " << json_text(dsn("travik_template")) << ", \"jwt_secret\": \""
                          << random_hex(48) << "\", \"storage_dir\": " << json_text((dir_.path() / "unused").string())
                          << "}";
  const auto [migrated, log] = run(
      {kBackendPython, (backend_source_dir() / "run.py").string(), "--config", settings.string(), "--migrate-only"});
  if (migrated != 0) throw std::runtime_error("migrations failed: " + log);
}

void LocalCluster::start() {
  // An empty listen_addresses turns TCP off, leaving the socket folder as the only way in. The
  // settings that are off give up crash safety for speed, which suits data that is thrown away.
  postmaster_ = spawn({std::string(kPgBin) + "postgres", "-D", (dir_.path() / "data").string(), "-k",
                       socket_dir().string(), "-c", "listen_addresses=", "-c", "fsync=off", "-c",
                       "synchronous_commit=off", "-c", "full_page_writes=off", "-c", "max_connections=200"},
                      cluster_user(), SIGQUIT, dir_.path() / "postgres.log");
  for (int attempt = 0; attempt < 1000; ++attempt) {
    if (run({std::string(kPgBin) + "pg_isready", "-q", "-h", socket_dir().string()}).first == 0) return;
    if (wait_for(postmaster_, 20ms)) break;
  }
  throw std::runtime_error("PostgreSQL did not start: " + read_file(dir_.path() / "postgres.log"));
}

LocalCluster::~LocalCluster() {
  // Immediate shutdown: the cluster is thrown away with its folder.
  stop(postmaster_, SIGQUIT);
}

std::string LocalCluster::dsn(const std::string& database) const {
  // libpq takes a host that starts with a slash as a socket folder. The values are unquoted, so
  // the path must hold no spaces.
  return "host=" + socket_dir().string() + " user=" + kSuperuser + " dbname=" + database;
}

std::string LocalCluster::create_database() {
  const std::string name = "travik_" + std::to_string(++databases_);
  // PostgreSQL refuses to copy a template that has other sessions connected, so nothing may stay
  // connected to travik_template.
  sql("postgres", "CREATE DATABASE " + name + " TEMPLATE travik_template");
  return name;
}

std::string LocalCluster::sql(const std::string& database, const std::string& statement) const {
  const auto [status, output] = run({std::string(kPgBin) + "psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                                     "-h", socket_dir().string(), "-U", kSuperuser, "-d", database, "-c", statement});
  // A failed expectation does not end the function: the caller still gets a string, which then
  // holds psql's error text.
  EXPECT_EQ(status, 0) << statement << "\n" << output;
  std::string rows = output;
  while (!rows.empty() && rows.back() == '\n') rows.pop_back();
  return rows;
}

LocalBackend::LocalBackend(LocalCluster& cluster, LocalBackendOptions options)
    : cluster_(cluster), database_(cluster.create_database()) {
  try {
    start(options);
  } catch (...) {
    stop(server_, SIGTERM);
    throw;
  }
}

void LocalBackend::start(const LocalBackendOptions& options) {
  std::ostringstream settings;
  settings << "{\"dsn\": " << json_text(cluster_.dsn(database_)) << ", \"jwt_secret\": \"" << random_hex(48)
           << "\", \"storage_dir\": " << json_text(storage_dir().string())
           << ", \"autoconfirm\": " << (options.autoconfirm ? "true" : "false") << ", \"redirect_allow_list\": [";
  for (size_t i = 0; i < options.redirect_allow_list.size(); ++i)
    settings << (i ? ", " : "") << json_text(options.redirect_allow_list[i]);
  settings << "]";
  // The values go in as they are, so each must be valid JSON; a string needs its own quotes.
  for (const auto& [key, json] : options.settings_json) settings << ", " << json_text(key) << ": " << json;
  settings_ = settings.str();
  launch();
}

void LocalBackend::launch() {
  const fs::path settings_path = dir_.path() / "settings.json";
  // port_ is 0 on the first launch, which lets the server pick a free port; later launches ask for
  // the port found then.
  std::ofstream(settings_path) << settings_ << ", \"port\": " << port_ << "}";
  const std::string ready_json = start_python_server(
      {(backend_source_dir() / "run.py").string(), "--config", settings_path.string()}, dir_.path(), "server", server_);
  url_ = text_member(ready_json, "url");
  anon_key_ = text_member(ready_json, "anon_key");
  port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
}

void LocalBackend::freeze(bool frozen) { kill(server_, frozen ? SIGSTOP : SIGCONT); }

void LocalBackend::stop_server() { stop(server_, SIGTERM); }

void LocalBackend::restart() {
  // Does nothing after stop_server, so restart works from either state. settings_ is reused, which
  // keeps the secret and the database the same.
  stop(server_, SIGTERM);
  launch();
}

LocalBackend::~LocalBackend() {
  // A frozen process does not act on SIGTERM until it continues; without this, stop would wait its
  // full 10 seconds and then kill it.
  if (server_ > 0) kill(server_, SIGCONT);
  stop(server_, SIGTERM);
}

fs::path LocalBackend::public_bucket(const std::string& bucket) const {
  const fs::path folder = storage_dir() / "public" / bucket;
  fs::create_directories(folder);
  return folder;
}

std::string LocalBackend::log() const { return read_file(dir_.path() / "server.log"); }

}  // namespace travik::testing
