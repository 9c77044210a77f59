// Runs the sharing screens' Qt Quick tests over a real store (in a private
// temporary directory) and a local starter-deck server: "testServices" is
// the application's door with that store and a backend client pointed at
// the server, "offlineServices" the same without a store or backend,
// "lateServices" one whose store opens when the test says so, "fixtures"
// the decks, files and server answers the tests use
// (sharing_test_fixtures.h). Fails when a view prints a warning.
#include <QQmlContext>
#include <QQmlEngine>

#include "app/shell/backend/backend_client.h"
#include "app/shell/frame/app_services.h"
#include "tests/app/features/quick_test_support.h"
#include "tests/app/features/sharing/sharing_test_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    parts_.prepare(*engine);
    auto store = travik::facade::TravikDatabase::open(files_.file("travik.sqlite"), files_.file("media"));
    if (!store) qFatal("the test store did not open: %s", store.error().display().c_str());
    store_ = *store;
    fixtures_ = std::make_unique<travik::features::sharing::test::SharingFixtures>(store_);
    travik::app::BackendConfig config;
    config.supabase_url = QString::fromStdString(fixtures_->server_url());
    config.supabase_anon_key = "test-anon-key";
    backend_ = std::make_unique<travik::app::BackendClient>(config);
    services_ = parts_.services([store = store_] { return store; }, backend_.get());
    offline_ = parts_.services_without_database();
    late_ = parts_.services(
        [store = store_, fixtures = fixtures_.get()] { return fixtures->late_library_open() ? store : nullptr; });
    engine->rootContext()->setContextProperty("testServices", services_.get());
    engine->rootContext()->setContextProperty("lateServices", late_.get());
    // The same door while the library is not open (no store, no backend).
    engine->rootContext()->setContextProperty("offlineServices", offline_.get());
    engine->rootContext()->setContextProperty("fixtures", fixtures_.get());
  }
  void cleanupTestCase() {
    late_.reset();
    offline_.reset();
    services_.reset();
    backend_.reset();
    fixtures_.reset();
    store_.reset();
  }

 private:
  travik::testing::TempDir files_;
  travik::app::test::ServiceParts parts_;
  std::shared_ptr<travik::facade::TravikDatabase> store_;
  std::unique_ptr<travik::features::sharing::test::SharingFixtures> fixtures_;
  std::unique_ptr<travik::app::BackendClient> backend_;
  std::unique_ptr<travik::app::AppServices> services_;
  std::unique_ptr<travik::app::AppServices> offline_;
  std::unique_ptr<travik::app::AppServices> late_;
};

}  // namespace

int main(int argc, char** argv) {
  // Downloads and exports land in a temporary directory of this run only.
  travik::testing::PrivateTmpdir tmpdir;
  Setup setup;
  return travik::app::test::run_quick_tests(argc, argv, "sharing", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "sharing_quick_test_main.moc"
