#include "app/travik_main.h"

#include <QDir>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstdio>
#include <memory>

#include "app/features/feature_registry.h"
#include "app/card_view/card_web_engine.h"
#include "app/card_view/logic/card_log.h"
#include "app/shell/desktop_compositing.h"
#include "app/shell/links/earlier_instance.h"
#include "app/shell/links/earlier_instance_notice.h"
#include "app/shell/links/launch_arguments.h"
#include "app/shell/links/later_starts.h"
#include "app/shell/links/opened_items.h"
#include "app/shell/process_exit.h"
#include "app/shell/quit_deadline.h"
#include "app/shell/quit_signals.h"
#include "app/shell/scene_graph_backend.h"
#include "app/shell/shell_module.h"
#include "app/shell/links/single_instance.h"
#include "app/shell/startup_probe.h"
#include "app/shell/tabs/tab_swipe_filter.h"
#include "app/shell/travik_app.h"
#include "app/shell/travik_logger.h"
#include "app/shell/links/url_route.h"
#include "app/shell/lock/search_lock_gate.h"
#include "app/system/deck_search_provider.h"
#include "app/ui/controls/dark_controls.h"
#include "app/ui/design_system.h"
#include "app/ui/settings_file.h"

namespace {

constexpr int kStartupFallbackMilliseconds = 500;

std::vector<std::string> std_arguments(const QStringList& arguments) {
  std::vector<std::string> result;
  for (const QString& argument : arguments) result.push_back(argument.toStdString());
  return result;
}

// Everything that saves state lives in here and is gone when it returns.
int run(QGuiApplication& application, const QElapsedTimer& since_start,
        const travik::app::SceneGraphChoice& scene_graph, const travik::card_view::WebEngineSandbox& sandbox,
        std::shared_ptr<const std::atomic<int>>& fetches_in_flight) {
  using travik::app::EarlierInstance;
  const QStringList items = travik::app::opened_item_texts(application.arguments(), QDir::current());
  travik::app::SingleInstance instance(travik::app::SingleInstance::default_server_name());
  // An earlier Travik takes the items, or this one runs once it may; never
  // an end that shows nothing.
  EarlierInstance earlier = travik::app::wait_for_earlier_instance(instance, items);
  if (earlier == EarlierInstance::not_answering) {
    earlier = travik::app::wait_with_notice(instance, items, travik::ui::standard_settings_file(), since_start);
  }
  if (earlier != EarlierInstance::none) return 0;
  instance.listen();

  travik::app::AppPaths paths = travik::app::AppPaths::standard();
  if (const auto config_file = travik::app::parse_backend_config_file(std_arguments(application.arguments())))
    paths.config_file = QString::fromStdString(*config_file);
  // The application's one clock, which everything it runs reads.
  travik::app::TravikApp app(std::move(paths), travik::app::parse_ui_screen(std_arguments(application.arguments())),
                             travik::app::AppClock::system());
  // Qt's and the views' warnings reach the Debug Log as well as stderr.
  travik::app::QtMessageCapture warnings_to_log(*app.logger());
  travik::app::TravikLogger* logger = app.logger();
  const travik::card_view::CardLogSink card_log({
      .error = travik::app::log_writer(logger, travik::app::LogLevel::error),
      .info = travik::app::log_writer(logger, travik::app::LogLevel::info),
  });
  fetches_in_flight = app.core().revocation_fetches_in_flight();
  app.logger()->info(scene_graph.reason, "run");
  if (!sandbox.enabled) app.logger()->info(sandbox.log_line, "run");
  travik::app::take_later_starts(instance, app);

  QQmlApplicationEngine engine;
  travik::app::register_shell_module(engine);
  travik::ui::register_design_system(engine, app.services()->settings_file(), app.qml_clock());
  travik::features::register_features(app.catalog());
  engine.setInitialProperties({{"app", QVariant::fromValue(&app)}});
  engine.load(QUrl("qrc:/travik/shell/Main.qml"));
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  travik::app::TabSwipeFilter swipes(window, app.app_state());
  if (window) travik::app::install_startup_probe(window, since_start, *app.app_state());
  if (window)
    QObject::connect(&instance, &travik::app::SingleInstance::activationRequested, window,
                     [window] { travik::app::SingleInstance::bring_to_front(window); });
  if (window)
    QObject::connect(&instance, &travik::app::SingleInstance::reminderTapped, window,
                     [window] { travik::app::SingleInstance::bring_to_front(window); });

  // Queued: the window finishes closing before the loop ends.
  QObject::connect(&app, &travik::app::TravikApp::quitRequested, &application, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  // From the quit on, later starts wait for this process to end, which it
  // does in time whatever still waits.
  QObject::connect(app.app_quit(), &travik::app::AppQuit::began, &instance, [&instance, &app] {
    instance.stop_listening();
    travik::app::arm_quit_deadline(app.core().db());
  });
  // A log-out or shutdown (SIGTERM) and Ctrl+C (SIGINT) close the window as
  // Ctrl+Q does, so the same way out runs.
  travik::app::QuitSignals quit_signals;
  QObject::connect(&quit_signals, &travik::app::QuitSignals::received, &app, [window, &app] {
    if (window)
      window->close();
    else
      app.quit();
  });
  QObject::connect(&application, &QGuiApplication::applicationStateChanged, &app,
                   [&app](Qt::ApplicationState state) { app.handleActiveChanged(state == Qt::ApplicationActive); });
  // The start-up task opens the database on a worker behind the loading
  // screen; it starts once that screen is on screen (or after a short wait,
  // should the window never present a frame, as when it starts hidden).
  auto started = std::make_shared<bool>(false);
  auto start = [&app, items, started] {
    if (*started) return;
    *started = true;
    app.run_startup();
    for (const QString& item : items) app.openUrl(QUrl(item));
  };
  auto start_soon = [&app, start] { QTimer::singleShot(0, &app, start); };
  if (window) {
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, start_soon, Qt::SingleShotConnection);
  }
  QTimer::singleShot(kStartupFallbackMilliseconds, &app, start_soon);
  return application.exec();
}

// `travik --deliver-reminder <id>`, run by a reminder timer: the running
// Travik shows it, or this process does, without a window (a timer may run
// where there is no display).
// A click on a reminder shown here opens Travik (or brings the one started
// since to the front, on its dashboard).
int deliver_reminder(int argc, char* argv[], const QString& id) {
  QCoreApplication application(argc, argv);
  const travik::app::SingleInstance instance(travik::app::SingleInstance::default_server_name());
  if (instance.forward_reminder(id)) return 0;
  const QString data_dir = travik::app::AppPaths::standard().data_dir;
  auto open_travik = [&instance] {
    if (!instance.forward_reminder_tap()) QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
  };
  return travik::system::deliver_reminder_by_itself(travik::system::pending_reminders_file(data_dir), id,
                                                    travik::system::notification_sound(data_dir, "travik_notif.wav"),
                                                    10000, open_travik);
}

// `travik --search-provider`, started by the session bus when the desktop's
// search first asks for Travik's provider: answers without a window and
// ends after a minute without questions. A chosen deck opens in Travik.
int serve_deck_search(int argc, char* argv[]) {
  constexpr int kIdleMs = 60 * 1000;
  QCoreApplication application(argc, argv);
  const travik::app::SingleInstance instance(travik::app::SingleInstance::default_server_name());
  const QString program = QCoreApplication::applicationFilePath();
  // With no Travik running, the files tell once whether a PIN is set.
  std::optional<bool> lock_set_in_files;
  const travik::app::AppPaths paths = travik::app::AppPaths::standard();
  travik::system::DeckSearchProvider provider({
      .open_deck =
          [&](const QString& deck_id) {
            travik::app::open_in_travik(instance, {travik::app::open_deck_url(deck_id).toString()}, program);
          },
      .open_app = [&] { travik::app::open_in_travik(instance, {}, program); },
      .may_list =
          [&] {
            const std::optional<bool> running = instance.ask_unlocked();
            if (!running && !lock_set_in_files) {
              lock_set_in_files =
                  travik::app::app_lock_set_in_files(QDir(paths.data_dir).filePath("travik.db"), paths.settings_file);
            }
            return travik::app::desktop_search_may_list(running, lock_set_in_files.value_or(true));
          },
  });
  if (!provider.register_on(QDBusConnection::sessionBus())) {
    std::fprintf(stderr, "[Travik] the deck search provider could not take its name on the session bus\n");
    return 1;
  }
  QTimer idle;
  idle.setSingleShot(true);
  idle.setInterval(kIdleMs);
  QObject::connect(&idle, &QTimer::timeout, &application, &QCoreApplication::quit);
  QObject::connect(&provider, &travik::system::DeckSearchProvider::used, &idle, qOverload<>(&QTimer::start));
  idle.start();
  return application.exec();
}

}  // namespace

namespace travik {

int travik_main(int argc, char* argv[]) {
  QElapsedTimer since_start;
  since_start.start();
  QGuiApplication::setApplicationName("Travik");
  QGuiApplication::setOrganizationName(QString());  // data lives in ~/.local/share/Travik
  QGuiApplication::setApplicationVersion(TRAVIK_VERSION);
  QGuiApplication::setDesktopFileName("travik");
  if (const auto id = travik::app::parse_deliver_reminder(std::vector<std::string>(argv, argv + argc)))
    return deliver_reminder(argc, argv, QString::fromStdString(*id));
  if (travik::app::parse_search_provider(std::vector<std::string>(argv, argv + argc)))
    return serve_deck_search(argc, argv);
  // Decided before any window exists: the scene graph cannot change later.
  const auto environment = [](const char* name) { return QString::fromLocal8Bit(qgetenv(name)); };
  const travik::app::SceneGraphChoice scene_graph =
      travik::app::choose_scene_graph_backend(travik::app::drm_render_node_exists(), environment);
  if (scene_graph.backend == travik::app::SceneGraphBackend::software) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
  if (travik::app::draws_in_software(scene_graph, environment)) travik::app::leave_opengl_unloaded();
  // Web views (the card view, the editor's field pages) need their URL
  // schemes and the engine set up before the application object.
  const travik::card_view::WebEngineSandbox sandbox = travik::card_view::prepare_card_web_engine();
  QGuiApplication application(argc, argv);
  travik::ui::use_dark_controls();
  // A see-through window needs an alpha channel from its first frame, and
  // shows the wallpaper only where the desktop blends windows.
  QQuickWindow::setDefaultAlphaBuffer(travik::app::desktop_composites());

  std::shared_ptr<const std::atomic<int>> fetches_in_flight;
  const int code = run(application, since_start, scene_graph, sandbox, fetches_in_flight);
  if (fetches_in_flight) travik::app::exit_without_waiting_for_fetches(code, *fetches_in_flight);
  return code;
}

}  // namespace travik
