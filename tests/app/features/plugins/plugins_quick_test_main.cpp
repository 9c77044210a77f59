// Runs the plugin manager's Qt Quick tests over a real store that trusts
// the test publisher (its key in the settings file too) and a local catalog
// server: "testServices" is the application's door with that store and a
// backend client pointed at the server, "offlineServices" one with neither,
// and "catalog" switches what the server offers and reports what the store
// holds. Fails when a view prints a warning. With TRAVIK_SHOT_DIR set, the
// tests save their screenshots there ("shotDir").
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/shell/backend/backend_client.h"
#include "app/shell/frame/app_services.h"
#include "app/ui/settings_file.h"
#include "core/plugins/artifact_text.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/support/plugins/test_plugins.h"
#include "tests/support/temp_dir.h"

namespace {

namespace tp = travik::testing;
// The server answers under this prefix, followed by an object path from the catalog:
// "review/plugin.wasm" is found at "/storage/v1/object/public/plugins/review/plugin.wasm".
constexpr const char* kPrefix = "/storage/v1/object/public/plugins/";
constexpr const char* kReviewId = "com.example.review";

// The catalog server and what the store holds, for the tests.
class CatalogFixture : public QObject {
  Q_OBJECT

 public:
  // The artifacts and both routes are in place before the server thread starts. From then on
  // artifacts_ is only read, so the handlers use it without a lock; catalog_body_ still changes
  // and needs one.
  CatalogFixture(std::shared_ptr<travik::facade::TravikDatabase> store, std::string media)
      : store_(std::move(store)), media_(std::move(media)) {
    // The review plugin's signed manifest declares one setting, "deck".
    const nlohmann::json schema = {{"type", "object"}, {"properties", {{"deck", nlohmann::json::object()}}}};
    review_ = tp::with_manifest(
        tp::read_test_plugin("review_plugin"),
        tp::manifest_json(kReviewId, "1.0.0", {"on_before_review"}, {"ReadCards", "WriteScheduling"}, 1, 1, schema));
    // Built from the same module as review_ but with another manifest, so the two differ in id,
    // digest and signature.
    markup_ = tp::with_manifest(tp::read_test_plugin("review_plugin"),
                                tp::manifest_json("com.example.markup", "1.0.0", {"on_before_review"}, {"ReadCards"}));
    // 17 MiB of zeros. entry() gives it a matching digest and a trusted signature, so only its
    // size and content set it apart from a good artifact.
    huge_ = tp::Bytes(17 * 1024 * 1024, 0);
    artifacts_ = {{"review/plugin.wasm", review_}, {"markup/plugin.wasm", markup_}, {"huge/plugin.wasm", huge_}};
    // Binding here, before the thread runs, fixes the port, so url() is valid as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Must be registered before the pattern route below: httplib takes the first route that
    // matches, and the pattern also matches "catalog.json", which is not in artifacts_ and would
    // get a 404.
    server_.Get(std::string(kPrefix) + "catalog.json", [this](const httplib::Request&, httplib::Response& response) {
      std::lock_guard lock(mutex_);
      response.set_content(catalog_body_, "application/json");
    });
    server_.Get(std::string(kPrefix) + R"((.+))", [this](const httplib::Request& request, httplib::Response& response) {
      // The pattern's only group is everything after the prefix, slashes included, which is the
      // form of the keys in artifacts_.
      const std::string path = request.matches[1];
      const auto found = artifacts_.find(path);
      if (found == artifacts_.end()) {
        response.status = 404;
        return;
      }
      response.set_content(std::string(found->second.begin(), found->second.end()), "application/wasm");
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    offer("good");
  }
  ~CatalogFixture() override {
    // stop() makes listen_after_bind() return so that join() can finish. Destroying a thread that
    // is still joinable would end the program, and the handlers use members that are about to go.
    server_.stop();
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string public_key() const { return publisher_.public_b64(); }

  // "good": the review plugin and the hostile entries; "huge": a 5 MiB
  // catalog; "notjson": text that is not JSON.
  Q_INVOKABLE void offer(const QString& kind) {
    // Called from the tests while the server may be answering on its own threads, so the body is
    // swapped under the same lock the catalog route takes.
    std::lock_guard lock(mutex_);
    if (kind == "huge") {
      // Spaces between brackets are still a valid, empty JSON array, so size is the only thing
      // unusual about this catalog.
      catalog_body_ = "[" + std::string(5 * 1024 * 1024, ' ') + "]";
    } else if (kind == "notjson") {
      catalog_body_ = "<html>not a catalog</html>";
    } else {
      catalog_body_ = good_catalog().dump();
    }
  }
  Q_INVOKABLE int storedPlugins() const {
    auto listed = store_->plugin_list();
    // -1 means the store could not list its plugins, which keeps a failure apart from an empty
    // store's 0.
    return listed ? static_cast<int>(listed->size()) : -1;
  }
  // Damages every stored artifact on disk and loads the plugins again, as
  // the next start-up would: each shows why it did not load.
  Q_INVOKABLE bool damageArtifacts() const {
    const auto folder = std::filesystem::path(media_) / "plugins";
    if (!std::filesystem::exists(folder)) return false;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      // The stream is a temporary, closed at the end of this statement, so each file holds its new
      // content before the store reads it again below.
      std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << "not a module";
    }
    return store_->plugin_load_enabled_into_registry(std::nullopt).has_value();
  }
  Q_INVOKABLE int artifactFiles() const {
    const auto folder = std::filesystem::path(media_) / "plugins";
    // Iterating over a folder that does not exist would throw; before anything is stored the count
    // is simply 0.
    if (!std::filesystem::exists(folder)) return 0;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
    return count;
  }

 private:
  // Digest and signature are computed from the bytes passed in, so an entry is consistent until
  // good_catalog() overwrites one of its members.
  nlohmann::json entry(const std::string& sku, const std::string& title, const std::string& path,
                       const tp::Bytes& bytes) const {
    return {{"plugin_sku", sku},
            {"title", title},
            {"version", "1.0.0"},
            {"artifact_object_path", path},
            {"artifact_sha256", tp::sha256_hex(bytes)},
            {"ed25519_signature", travik::plugins::sig_to_b64(publisher_.sign(bytes))},
            {"signing_key_id", "test-publisher"}};
  }
  // The first entry is right in every member. The others each carry one oddity: a digest of the
  // right form for other bytes, a path that climbs out of the folder, a signature by another key,
  // an oversized artifact, and markup as a title.
  nlohmann::json good_catalog() const {
    auto review = entry(kReviewId, "Review Helper", "review/plugin.wasm", review_);
    review["description"] = "Adjusts reviews";
    auto bad_digest = entry("com.example.digest", "Wrong Digest", "review/plugin.wasm", review_);
    bad_digest["artifact_sha256"] = std::string(64, 'b');
    auto escape = entry("com.example.escape", "Path Escape", "../review/plugin.wasm", review_);
    auto stranger = entry("com.example.markup", "Wrong Signature", "markup/plugin.wasm", markup_);
    // Signed over the right bytes, but by a key the store was never told to trust, while
    // signing_key_id still says "test-publisher".
    stranger["ed25519_signature"] = travik::plugins::sig_to_b64(other_.sign(markup_));
    stranger["plugin_sku"] = "com.example.markup";
    auto huge = entry("com.example.huge", "Huge", "huge/plugin.wasm", huge_);
    // Digest and signature match here. The sku differs from the stranger's to keep the two entries
    // apart, though the manifest inside markup_ names "com.example.markup".
    auto markup = entry("com.example.markup2", "<img src=x onerror=alert(1)>", "markup/plugin.wasm", markup_);
    return nlohmann::json::array({review, bad_digest, escape, stranger, huge, markup});
  }

  std::shared_ptr<travik::facade::TravikDatabase> store_;
  std::string media_;
  // Signs through entry(), and its public half is what Setup makes the store trust; other_ signs
  // only the stranger's entry.
  tp::PublisherKey publisher_;
  tp::PublisherKey other_;
  tp::Bytes review_, markup_, huge_;
  std::map<std::string, tp::Bytes> artifacts_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Guards catalog_body_ alone.
  std::mutex mutex_;
  std::string catalog_body_;
};

// Qt Quick Test calls these slots by name, so renaming one would silently disable it. The first
// builds the parts in order of need: the store, the catalog server over it, then the backend
// client that needs the server's port.
class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    parts_.prepare(*engine);
    auto store = travik::facade::TravikDatabase::open(files_.file("travik.sqlite"), files_.file("media"));
    if (!store) qFatal("the test store did not open: %s", store.error().display().c_str());
    store_ = *store;
    catalog_ = std::make_unique<CatalogFixture>(store_, files_.file("media"));
    if (!store_->plugin_set_trusted_keys({catalog_->public_key()})) qFatal("the test key was refused");
    const QString settings = QString::fromStdString(files_.file("settings.ini"));
    {
      // The inner scope matters: QSettings writes its pending values when destroyed, so the key is
      // in the file before the engine and the doors are given its name.
      QSettings file(settings, QSettings::IniFormat);
      file.setValue("plugins/trustedPublisherKeys", QString::fromStdString(catalog_->public_key()));
    }
    travik::ui::set_settings_file(*engine, settings);
    // Has to come before both doors are made, because each takes the path that is set at that
    // moment.
    parts_.use_settings_file(settings);
    travik::app::BackendConfig config;
    config.supabase_url = QString::fromStdString(catalog_->url());
    config.supabase_anon_key = "test-anon-key";
    backend_ = std::make_unique<travik::app::BackendClient>(config);
    // The lambda holds its own share of the store, while the backend is passed as a bare pointer
    // and must outlive this door.
    services_ = parts_.services([store = store_] { return store; }, backend_.get());
    offline_ = parts_.services_without_database();
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("offlineServices", offline_.get());
    engine->rootContext()->setContextProperty("catalog", catalog_.get());
    engine->rootContext()->setContextProperty("shotDir", QString::fromLocal8Bit(qgetenv("TRAVIK_SHOT_DIR")));
  }
  // Takes things down in reverse order of use: the doors before the backend they point to, then
  // the server, and the store last.
  void cleanupTestCase() {
    offline_.reset();
    services_.reset();
    backend_.reset();
    catalog_.reset();
    store_.reset();
  }

 private:
  // Declared first and so destroyed last: the folder outlives the store whose files are in it. In
  // the same way parts_ outlives the doors made from it.
  travik::testing::TempDir files_;
  travik::app::test::ServiceParts parts_;
  std::shared_ptr<travik::facade::TravikDatabase> store_;
  std::unique_ptr<CatalogFixture> catalog_;
  std::unique_ptr<travik::app::BackendClient> backend_;
  std::unique_ptr<travik::app::AppServices> services_;
  std::unique_ptr<travik::app::AppServices> offline_;
};

}  // namespace

int main(int argc, char** argv) {
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "plugins", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "plugins_quick_test_main.moc"
