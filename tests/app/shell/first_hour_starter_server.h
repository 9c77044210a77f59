// A starter-deck server on 127.0.0.1 for the whole-application walks: the
// backend's public storage path of the manifest (naming "spanish") and of
// the fixture package it points to (for "spanish" and "mcat"). Any other path answers 404. The first
// `failing_manifests` manifest requests answer 500. "usmle" names the same
// package under a digest it does not have.
#pragma once

#include <httplib.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace travik::app::test {

class StarterDeckTestServer {
 public:
  // sha256sum tests/fixtures/anki/ankihub-small.apkg
  static constexpr const char* kDigest = "a2fbf8f89f666ef25bc55448cbcefbbfeb6b39e35d5333c319071be9240d1424";
  static constexpr const char* kPrefix = "/storage/v1/object/public/starter-decks/";

  StarterDeckTestServer(const std::string& package_path, int failing_manifests) : failing_(failing_manifests) {
    std::ifstream in(package_path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    package_ = bytes.str();
    // One request per connection: Qt sends a request again when a kept-alive
    // connection closes under it, which a busy machine makes likely, and
    // the walks count requests.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    server_.Get(std::string(kPrefix) + "manifest.json", [this](const httplib::Request&, httplib::Response& response) {
      ++manifest_requests_;
      if (failing_.fetch_sub(1) > 0) {
        response.status = 500;
        response.set_content(R"({"message":"down"})", "application/json");
        return;
      }
      response.set_content(manifest(), "application/json");
    });
    server_.Get(R"(/storage/v1/object/public/starter-decks/(spanish|mcat|usmle)\.apkg)",
                [this](const httplib::Request&, httplib::Response& response) {
                  response.set_content(package_, "application/octet-stream");
                });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~StarterDeckTestServer() {
    server_.stop();
    thread_.join();
  }

  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int manifest_requests() const { return manifest_requests_; }

 private:
  std::string manifest() const {
    return R"({"schema_version":1,"decks":{)" + entry("spanish", "Spanish") + "," + entry("mcat", "MCAT") + "," +
           entry("usmle", "USMLE", std::string(64, '0')) + "}}";
  }
  std::string entry(const std::string& id, const std::string& name, const std::string& digest = kDigest) const {
    return "\"" + id + R"(":{"url":")" + base_url() + kPrefix + id + R"(.apkg","size_bytes":)" +
           std::to_string(package_.size()) + R"(,"sha256":")" + digest +
           R"(","version":1,"card_count":40,"display_name":")" + name + "\"}";
  }

  httplib::Server server_;
  std::thread thread_;
  std::string package_;
  int port_ = 0;
  std::atomic<int> failing_;
  std::atomic<int> manifest_requests_{0};
};

}  // namespace travik::app::test
