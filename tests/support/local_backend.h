// The backend of backend/ running for a test: a private PostgreSQL cluster
// in a temporary folder (socket only, never a TCP port), a template
// database with the schema, and per test a copy of it served by the Python
// server on 127.0.0.1 at a free port. Run as root, the cluster runs as the
// `postgres` user, since PostgreSQL refuses root. Every process started here
// is stopped and every folder removed when its object goes away, and the
// processes also end if the test program dies first.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace travik::testing {

// One cluster with the migrated template; make one per test program.
class LocalCluster {
 public:
  LocalCluster();
  ~LocalCluster();
  LocalCluster(const LocalCluster&) = delete;
  LocalCluster& operator=(const LocalCluster&) = delete;

  // A new database copied from the template; its name.
  std::string create_database();
  // Runs `statement` as the cluster's superuser; the result rows, fields
  // separated by '|'. Fails the test on an SQL error.
  std::string sql(const std::string& database, const std::string& statement) const;
  std::string dsn(const std::string& database) const;
  const std::filesystem::path& root() const { return dir_.path(); }

 private:
  void set_up();
  void start();
  std::filesystem::path socket_dir() const { return dir_.path() / "socket"; }

  TempDir dir_;
  pid_t postmaster_ = -1;
  int databases_ = 0;
};

struct LocalBackendOptions {
  bool autoconfirm = true;
  std::vector<std::string> redirect_allow_list;
  // Extra members of the server's settings object, as JSON texts by key
  // (for example "ai_gateway" or "google").
  std::map<std::string, std::string> settings_json;
};

// The server over a fresh copy of the template.
class LocalBackend {
 public:
  explicit LocalBackend(LocalCluster& cluster, LocalBackendOptions options = {});
  ~LocalBackend();
  LocalBackend(const LocalBackend&) = delete;
  LocalBackend& operator=(const LocalBackend&) = delete;

  const std::string& url() const { return url_; }
  const std::string& anon_key() const { return anon_key_; }
  const std::string& database() const { return database_; }
  std::string sql(const std::string& statement) const { return cluster_.sql(database_, statement); }
  // Where the operator's files of a public bucket go.
  std::filesystem::path public_bucket(const std::string& bucket) const;
  std::filesystem::path storage_dir() const { return dir_.path() / "storage"; }
  // Stops the server and starts it again on the same port and database.
  void restart();
  // Stops the server (nothing listens on its port until restart()).
  void stop_server();
  // Freezes the server (it holds its connections and answers nothing) or thaws it.
  void freeze(bool frozen);
  // The server's log so far (for failure messages).
  std::string log() const;

 private:
  void start(const LocalBackendOptions& options);
  void launch();

  LocalCluster& cluster_;
  TempDir dir_;
  std::string database_;
  pid_t server_ = -1;
  int port_ = 0;
  std::string settings_;  // the settings object without its port and closing brace
  std::string url_;
  std::string anon_key_;
};

// The OpenID provider stand-in of backend/testing (keys, web sign-in, minted tokens).
class OpenIdStandIn {
 public:
  OpenIdStandIn();
  ~OpenIdStandIn();
  OpenIdStandIn(const OpenIdStandIn&) = delete;
  OpenIdStandIn& operator=(const OpenIdStandIn&) = delete;

  const std::string& url() const { return url_; }

 private:
  TempDir dir_;
  pid_t process_ = -1;
  std::string url_;
};

// The Python interpreter the server runs on (Debian's, whose packages it needs).
inline constexpr const char* kBackendPython = "/usr/bin/python3";
std::filesystem::path backend_source_dir();

}  // namespace travik::testing
