// Runs the sharing screens' Qt Quick tests over a real store (in a private
// temporary directory) and a local starter-deck server: "testServices" is
// the application's door with that store and a backend client pointed at
// the server, "offlineServices" the same without a store or backend,
// "lateServices" one whose store opens when the test says so, "fixtures"
// the decks, files and server answers the tests use
// (sharing_test_fixtures.h). Fails when a view prints a warning.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>
#include <atomic>

#include "app/features/feature_registry.h"
#include "app/shell/backend_client.h"
#include "app/shell/frame/app_services.h"
#include "app/shell/shell_module.h"
#include "tests/app/features/sharing/sharing_test_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

std::atomic<int> warnings{0};
QtMessageHandler previous_handler = nullptr;

void count_warnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if ((type == QtWarningMsg || type == QtCriticalMsg) && message.contains(".qml")) ++warnings;
  if (previous_handler) previous_handler(type, context, message);
}

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    travik::app::register_shell_module(*engine);
    travik::features::register_features(catalog_);
    auto store = travik::facade::TravikDatabase::open(files_.file("travik.sqlite"), files_.file("media"));
    if (!store) qFatal("the test store did not open: %s", store.error().display().c_str());
    store_ = *store;
    fixtures_ = std::make_unique<travik::features::sharing::test::SharingFixtures>(store_);
    travik::app::BackendConfig config;
    config.supabase_url = QString::fromStdString(fixtures_->server_url());
    config.supabase_anon_key = "test-anon-key";
    backend_ = std::make_unique<travik::app::BackendClient>(config);
    services_ = std::make_unique<travik::app::AppServices>(travik::app::AppServices::Parts{
        .core = [store = store_] { return store; },
        .events = &events_,
        .deeplinks = nullptr,
        .catalog = &catalog_,
        .logger = &logger_,
        .app_state = &state_,
        .short_version = "2.4.0",
        .build = "317",
        .backend = backend_.get(),
    });
    offline_ = std::make_unique<travik::app::AppServices>(travik::app::AppServices::Parts{
        .core = [] { return std::shared_ptr<travik::facade::TravikDatabase>(); },
        .events = &events_,
        .deeplinks = nullptr,
        .catalog = &catalog_,
        .logger = &logger_,
        .app_state = &state_,
        .short_version = "2.4.0",
        .build = "317",
        .backend = nullptr,
    });
    late_ = std::make_unique<travik::app::AppServices>(travik::app::AppServices::Parts{
        .core = [store = store_, fixtures = fixtures_.get()] {
          return fixtures->late_library_open() ? store : nullptr;
        },
        .events = &events_,
        .deeplinks = nullptr,
        .catalog = &catalog_,
        .logger = &logger_,
        .app_state = &state_,
        .short_version = "2.4.0",
        .build = "317",
        .backend = nullptr,
    });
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
  travik::app::FeatureCatalog catalog_;
  travik::app::NotificationCenter events_;
  travik::app::TravikLogger logger_;
  travik::app::AppState state_;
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
  previous_handler = qInstallMessageHandler(count_warnings);
  Setup setup;
  int status = quick_test_main_with_setup(argc, argv, "sharing", QUICK_TEST_SOURCE_DIR, &setup);
  if (warnings > 0) {
    fprintf(stderr, "%d warning(s) from the QML views\n", warnings.load());
    return status == 0 ? 1 : status;
  }
  return status;
}

#include "sharing_quick_test_main.moc"
