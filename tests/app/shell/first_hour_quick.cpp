// The whole application as a new user meets it: the real main window over
// the real services on a fresh, empty data folder, walked by the Qt Quick
// tests in first_hour/ through clicks and keys. The tests reach the
// application through the context property "firstHour" (a fresh folder, the
// fixtures, screenshots). Fails when any QML view prints a warning.
// TRAVIK_SHOT_DIR=<dir> keeps a window image of each step.
#include <QClipboard>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <ctime>
#include <utility>
#include <memory>

#include "app/shell/ai/ai_config.h"
#include "app/card_view/card_web_engine.h"
#include "app/features/feature_registry.h"
#include "app/shell/links/later_starts.h"
#include "app/shell/shell_module.h"
#include "app/shell/links/single_instance.h"
#include "app/shell/links/url_route.h"
#include "app/system/deck_search_provider.h"
#include "widgets/shared/widget_snapshot.h"
#include "app/shell/travik_app.h"
#include "app/ui/controls/dark_controls.h"
#include "app/ui/design_system.h"
#include "app/ui/settings_file.h"
#include "tests/app/ui/views_clock.h"
#include "tests/app/quick_test_run.h"
#include "tests/app/shell/links/as_later_start.h"
#include "tests/support/llm_test_server.h"
#include "tests/app/shell/first_hour_starter_server.h"
#include "tests/support/local_backend.h"
#include "tests/support/plugins/test_plugins.h"
#include <sqlite3.h>

namespace {

// `reply` with its body sent in two parts, `delay_ms` apart (none for 0).
travik::testing::ScriptedReply answered_after(travik::testing::ScriptedReply reply, int delay_ms) {
  if (delay_ms <= 0) return reply;
  const std::string body = reply.chunks.front();
  reply.chunks = {body.substr(0, 1), body.substr(1)};
  reply.pause = std::chrono::milliseconds(delay_ms);
  reply.streamed = true;
  return reply;
}

// A fingerprint reader with the user's finger enrolled, for walks that use
// fingerprint unlock: a check waits until the walk touches the reader.
class StandInFingerprint : public travik::app::BiometricUnlock {
 public:
  int checks = 0;
  void biometry_type(AvailabilityDone done) override {
    QTimer::singleShot(0, [done] { done({travik::app::BiometryKind::fingerprint, {}}); });
  }
  void evaluate(const QString&, CheckDone done) override {
    ++checks;
    running_ = std::move(done);
  }
  void cancel() override { running_ = {}; }
  bool touch() {
    auto done = std::exchange(running_, {});
    if (done) done({travik::app::BiometricCheck::Outcome::matched});
    return bool(done);
  }

 private:
  CheckDone running_;
};

// One fresh data folder with its application object, as `make run` starts
// it on a machine that never ran Travik.
class FirstHour : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* app READ app NOTIFY appChanged)
  // Window images are kept (TRAVIK_SHOT_DIR is set).
  Q_PROPERTY(bool keepsShots READ keeps_shots CONSTANT)

 public:
  explicit FirstHour(QString fixtures) : fixtures_(std::move(fixtures)) {}
  ~FirstHour() override {
    for (const QString& scheme : caught_schemes_) QDesktopServices::unsetUrlHandler(scheme);
  }

  QObject* app() const { return app_.get(); }
  // The engine's views read the applications' clock; the clock outlives
  // every application the walk starts.
  void give_clock(QQmlEngine& engine) {
    if (!views_clock_) views_clock_ = std::make_unique<travik::ui::test::ViewsClock>(clock_);
    views_clock_->give(engine);
  }
  bool keeps_shots() const { return !qEnvironmentVariable("TRAVIK_SHOT_DIR").isEmpty(); }

  // A new application over a new, empty folder; the previous one is gone.
  Q_INVOKABLE QObject* startFreshFolder() {
    instance_.reset();
    app_.reset();
    folder_ = std::make_unique<QTemporaryDir>();
    travik::app::AppPaths paths;
    paths.data_dir = folder_->filePath("data/Travik");
    paths.settings_file = folder_->filePath("config/Travik/settings.ini");
    paths.config_file = folder_->filePath("config/Travik/travik.json");
    paths.temp_dir = folder_->filePath("tmp");
    paths.program_path = "travik";
    QDir().mkpath(paths.temp_dir);
    write_backend_config(paths.config_file);
    // The screens' own settings (the standard settings file) are this
    // folder's too: a fresh folder is a new user in every respect.
    qputenv("XDG_CONFIG_HOME", folder_->filePath("config").toUtf8());
    paths_ = paths;
    app_ = std::make_unique<travik::app::TravikApp>(paths, travik::app::UiScreenRequest{}, clock_);
    travik::features::register_features(app_->catalog());
    if (fingerprint_) app_->lock()->use_biometrics(*fingerprint_);
    QQmlEngine::setObjectOwnership(app_.get(), QQmlEngine::CppOwnership);
    emit appChanged();
    return app_.get();
  }
  // The same folder's application again, as after quitting and starting.
  Q_INVOKABLE QObject* relaunch() {
    app_.reset();
    app_ = std::make_unique<travik::app::TravikApp>(paths_, travik::app::UiScreenRequest{}, clock_);
    travik::features::register_features(app_->catalog());
    if (fingerprint_) app_->lock()->use_biometrics(*fingerprint_);
    QQmlEngine::setObjectOwnership(app_.get(), QQmlEngine::CppOwnership);
    emit appChanged();
    return app_.get();
  }
  // Fresh folders from now on have a backend at a local starter-deck
  // server (its first `failing_manifests` manifests fail); `false` ends it.
  Q_INVOKABLE void serveStarterDecks(bool serve, int failing_manifests = 0) {
    starter_server_.reset();
    if (serve) {
      starter_server_ = std::make_unique<travik::app::test::StarterDeckTestServer>(
          QDir(fixtures_).filePath("anki/ankihub-small.apkg").toStdString(), failing_manifests);
    }
  }
  // Fresh folders from now on have accounts: the backend of backend/ on a
  // private PostgreSQL cluster, confirming sign-ups by mailed links. With
  // `apple` the backend holds Apple's credentials (the OpenID stand-in
  // plays Apple) and travik.json names a web domain for the legal pages.
  Q_INVOKABLE void serveAccounts(bool apple = false) {
    point_servers_at_sources();
    std::map<std::string, std::string> settings;
    apple_.reset();
    if (apple) {
      apple_ = std::make_unique<travik::testing::OpenIdStandIn>();
      const std::string id = apple_->url();
      settings["apple"] = "{\"issuer\": \"" + id + "\", \"jwks_url\": \"" + id + "/jwks\", \"authorize_url\": \"" + id +
                          "/authorize\", \"token_url\": \"" + id +
                          "/token\", \"client_id\": \"apple-client\", \"client_secret\": \"s\"}";
    }
    start_accounts(std::move(settings));
  }
  // Fresh folders from now on have accounts (as serveAccounts) and the
  // backend's AI gateway, in front of a scripted OpenAI-compatible
  // model server whose answers queueGatewayAnswer queues.
  Q_INVOKABLE void serveAccountsWithGateway() {
    gateway_models_ = std::make_unique<travik::testing::LlmTestServer>();
    apple_.reset();
    start_accounts(
        {{"ai_gateway", "{\"base_url\": \"" + gateway_models_->base_url() + "/v1\", \"api_key\": \"operator-key\"}"}});
  }
  // The gateway's model answers `content`, `delay_ms` after it was asked.
  Q_INVOKABLE void queueGatewayAnswer(const QString& content, int delay_ms = 0) {
    gateway_models_->enqueue(
        answered_after(travik::testing::ScriptedReply::json(
                           200, travik::testing::openai_reply(content.toStdString(), "gateway-model", "stop")),
                       delay_ms));
  }
  Q_INVOKABLE int gatewayRequests() const { return gateway_models_ ? int(gateway_models_->request_count()) : 0; }
  // The fronts and backs of a deck's cards, read through the facade.
  Q_INVOKABLE QVariantList deckCards(const QString& deck_id) const {
    QVariantList cards;
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return cards;
    const auto stored = db->get_deck_cards(deck_id.toStdString());
    if (!stored) return cards;
    for (const auto& card : *stored) {
      cards << QVariantMap{{"id", QString::fromStdString(card.id)},
                           {"front", QString::fromStdString(card.front_content)},
                           {"back", QString::fromStdString(card.back_content)}};
    }
    return cards;
  }
  // Follows the last link mailed to `email`, as the learner's browser would.
  Q_INVOKABLE bool followMailedLink(const QString& email) const {
    if (!accounts_) return false;
    const std::string body = accounts_->sql("SELECT body FROM auth.outbox WHERE recipient = '" +
                                            email.toLower().toStdString() + "' ORDER BY created_at DESC LIMIT 1");
    const QRegularExpressionMatch link = QRegularExpression("http\\S+").match(QString::fromStdString(body));
    if (!link.hasMatch()) return false;
    QNetworkAccessManager browser;
    QNetworkReply* reply = browser.get(QNetworkRequest(QUrl(link.captured(0))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
  }
  // Someone with `handle` who is already the signed-in user's friend and
  // reviewed counts[i] cards i days ago (written straight into the
  // backend's tables; the live channel tells the window). `pending` makes
  // them only ask instead.
  Q_INVOKABLE bool addFriend(const QString& handle, const QVariantList& counts, bool pending = false) const {
    const QString me = accountUserId().toLower();
    if (!accounts_ || me == "local" || !QRegularExpression("^[A-Za-z0-9_]{3,24}$").match(handle).hasMatch())
      return false;
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    const std::string m = me.toStdString(), h = handle.toStdString();
    std::string sql = "INSERT INTO auth.users (id, email, email_confirmed_at) VALUES ('" + id + "', '" + id +
                      "@example.org', now()); UPDATE public.handles SET handle = '" + h + "' WHERE user_id = '" + id +
                      "';";
    if (pending) {
      sql += "INSERT INTO public.friend_requests (from_user, to_user) VALUES ('" + id + "', '" + m + "');";
    } else {
      sql += "INSERT INTO public.friendships (user_id, friend_id) VALUES ('" + id + "', '" + m + "'), ('" + m + "', '" +
             id + "');";
      for (int i = 0; i < counts.size(); ++i) {
        if (counts[i].toInt() <= 0) continue;
        sql += "INSERT INTO public.daily_review_marker (user_id, review_date, review_count) VALUES ('" + id +
               "', (now() AT TIME ZONE 'UTC')::date - " + std::to_string(i) + ", " + std::to_string(counts[i].toInt()) +
               ");";
      }
      sql += "INSERT INTO public.friend_streaks (user_a, user_b, current_streak, longest_streak) VALUES (least('" + id +
             "'::uuid, '" + m + "'::uuid), greatest('" + id + "'::uuid, '" + m + "'::uuid), 3, 5);";
    }
    accounts_->sql(sql);
    return true;
  }
  // The signed-in user's id ("local" signed out) and how many decks a user owns.
  Q_INVOKABLE QString accountUserId() const {
    return app_ && app_->account() ? QString::fromStdString(app_->account()->user_id()) : QString();
  }
  Q_INVOKABLE int deckCount(const QString& user) const {
    auto db = app_ ? app_->core().db() : nullptr;
    if (!db) return -1;
    auto dashboard = db->get_dashboard_data(user.toStdString());
    return dashboard ? int(dashboard->decks.size()) : -1;
  }
  Q_INVOKABLE QStringList deckNames(const QString& user) const {
    QStringList names;
    auto db = app_ ? app_->core().db() : nullptr;
    if (!db) return names;
    auto dashboard = db->get_dashboard_data(user.toStdString());
    if (dashboard)
      for (const auto& deck : dashboard->decks) names << QString::fromStdString(deck.name);
    return names;
  }
  // The names of the decks the backend holds for `user` (an account id).
  Q_INVOKABLE QStringList cloudDeckNames(const QString& user) const {
    const QUuid id(user);
    if (!accounts_ || id.isNull()) return {};
    const std::string rows = accounts_->sql("SELECT name FROM public.decks WHERE user_id = '" +
                                            id.toString(QUuid::WithoutBraces).toStdString() + "' ORDER BY name");
    return QString::fromStdString(rows).split('\n', Qt::SkipEmptyParts);
  }
  Q_INVOKABLE bool createDeck(const QString& user, const QString& name) const {
    auto db = app_ ? app_->core().db() : nullptr;
    return db && db->create_deck(user.toStdString(), name.toStdString(), "").has_value();
  }
  // A deck of `user` holding `cards` basic cards.
  Q_INVOKABLE bool createDeckWithCards(const QString& user, const QString& name, int cards) const {
    auto db = app_ ? app_->core().db() : nullptr;
    if (!db) return false;
    const auto deck = db->create_deck(user.toStdString(), name.toStdString(), "");
    if (!deck) return false;
    for (int i = 0; i < cards; ++i)
      if (!db->create_card(deck->id, "front " + std::to_string(i), "back", "")) return false;
    return true;
  }
  // Installs the test plugins of tests/fixtures/plugins named, signed by a
  // publisher this computer trusts (in the settings, as a learner would add
  // one), each taking part before and after reviews.
  Q_INVOKABLE bool installTestPlugins(const QStringList& names) {
    auto db = app_ ? app_->core().db() : nullptr;
    if (!db) return false;
    const std::string key = publisher_.public_b64();
    storeSetting("plugins/trustedPublisherKeys", QStringList{QString::fromStdString(key)});
    if (!db->plugin_set_trusted_keys({key})) return false;
    for (const QString& name : names) {
      const std::string id = name.toStdString();
      const auto bytes = travik::testing::with_manifest(
          travik::testing::read_test_plugin(id),
          travik::testing::manifest_json(id, "1.0.0", {"on_before_review", "on_after_review"}, {"ReadCards"}));
      if (!db->plugin_install_from_bytes(bytes, publisher_.sign(bytes), travik::testing::sha256_hex(bytes), id, "1.0.0",
                                         "{}"))
        return false;
    }
    return true;
  }
  // With the application closed: everything studied so far moves `days`
  // back, so the next start is that many days later for the learner.
  Q_INVOKABLE bool moveHistoryBack(int days) const {
    if (app_) return false;
    sqlite3* db = nullptr;
    const QByteArray path = QDir(paths_.data_dir).filePath("travik.db").toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return false;
    }
    const std::string shift = "'-" + std::to_string(days) + " days'";
    const std::string sql = "UPDATE user_stats SET last_review_date = date(last_review_date, " + shift +
                            ") WHERE last_review_date IS NOT NULL;"
                            "UPDATE reviews SET reviewed_at = strftime('%Y-%m-%dT%H:%M:%fZ', reviewed_at, " +
                            shift + ");";
    const bool moved = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return moved;
  }
  Q_INVOKABLE int starterManifestRequests() const { return starter_server_ ? starter_server_->manifest_requests() : 0; }
  // A value of the folder's settings file.
  Q_INVOKABLE QVariant storedSetting(const QString& key) const {
    return QSettings(paths_.settings_file, QSettings::IniFormat).value(key);
  }
  Q_INVOKABLE void storeSetting(const QString& key, const QVariant& value) const {
    QSettings(paths_.settings_file, QSettings::IniFormat).setValue(key, value);
  }

  // The start-up task, which the program runs once the window shows.
  Q_INVOKABLE void runStartup() { app_->run_startup(); }
  Q_INVOKABLE void closeApp() {
    // A closed window's screens go in deferred deletions, each of which may
    // post more (a stack's screens, their view models); they all go before
    // the application does, as they do when the real program ends.
    for (int pass = 0; pass < 16; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    instance_.reset();
    app_.reset();
    model_server_.reset();
    emit appChanged();
  }

  // What the folder's database holds, for the checks after each step: one
  // entry per card with its id, its deck's name, faces, kind, state and tags.
  Q_INVOKABLE QVariantList storedCards() const {
    QVariantList cards;
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return cards;
    auto dashboard = db->get_dashboard_data("local");
    if (!dashboard) return cards;
    for (const auto& deck : dashboard->decks) {
      auto deck_cards = db->get_deck_cards(deck.id);
      if (!deck_cards) continue;
      for (const auto& card : *deck_cards) {
        QStringList tags;
        if (auto stored = db->get_card_tags(card.id)) {
          for (const auto& tag : *stored) tags << QString::fromStdString(tag.name);
        }
        cards << QVariantMap{{"id", QString::fromStdString(card.id)},
                             {"deck", QString::fromStdString(deck.name)},
                             {"front", QString::fromStdString(card.front_content)},
                             {"back", QString::fromStdString(card.back_content)},
                             {"cloze", card.card_type == travik::facade::FfiCardType::Cloze},
                             {"isNew", card.card_state == travik::facade::FfiCardState::New},
                             {"tags", tags}};
      }
    }
    return cards;
  }

  Q_INVOKABLE QString fixture(const QString& name) const { return QDir(fixtures_).filePath(name); }
  // A path inside the fresh folder, for files a walk makes (gone with it).
  Q_INVOKABLE QString scratchPath(const QString& name) const { return folder_ ? folder_->filePath(name) : QString(); }
  // Makes a folder (and the folders above it) the way a file manager would.
  Q_INVOKABLE bool makeFolder(const QString& path) const { return QDir().mkpath(path); }

  // Imports a package of the fixtures into the folder's database, as the
  // local user; answers the failure's text, empty when it is in.
  Q_INVOKABLE QString importFixture(const QString& name) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return "no database";
    const auto imported = db->import_apkg(fixture(name).toStdString(), "local");
    return imported ? QString() : QString::fromStdString(imported.error().display());
  }

  // One AI call's cost, recorded through the facade as the AI features
  // record theirs (install "unknown", now); answers the failure's text.
  Q_INVOKABLE QString recordCostEvent(int input_tokens, int output_tokens, int cents, bool cache_hit) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return "no database";
    travik::facade::FfiCostEvent event;
    event.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    // Under the install id the usage section reads, as the application's own calls are.
    event.install_id = travik::app::ai_config::install_id(app_->services()->settings_file()).toStdString();
    event.occurred_at = QDateTime::currentDateTime().toString("yyyy-MM-ddTHH:mm:ss").toStdString();
    event.provider = "ollama";
    event.route = "chat";
    event.input_tokens = static_cast<std::uint32_t>(input_tokens);
    event.output_tokens = static_cast<std::uint32_t>(output_tokens);
    event.est_usd_cents = cents;
    event.cache_hit = cache_hit;
    const auto stored = db->record_cost_event(event).await();
    return stored ? QString() : QString::fromStdString(stored.error().display());
  }

  // A scripted local model server on 127.0.0.1 for the AI walks: the AI
  // settings ("ai_base_url", "ai_model") point at it. Its answers are queued
  // with queueModelReply (a JSON body) or queueModelAnswer (a chat answer).
  Q_INVOKABLE QString startModelServer(const QString& model) {
    model_server_ = std::make_unique<travik::testing::LlmTestServer>();
    model_name_ = model;
    const QString url = QString::fromStdString(model_server_->base_url());
    for (const QString& file :
         {travik::ui::standard_settings_file(), QString(folder_->filePath("config/Travik/settings.ini"))}) {
      QSettings settings(file, QSettings::IniFormat);
      settings.setValue("ai_base_url", url);
      settings.setValue("ai_model", model);
    }
    return url;
  }
  Q_INVOKABLE void queueModelReply(const QString& json) {
    model_server_->enqueue(travik::testing::ScriptedReply::json(200, json.toStdString()));
  }
  // A web page the same server answers next, with its content type.
  Q_INVOKABLE void queueModelPage(const QString& body, const QString& content_type) {
    auto reply = travik::testing::ScriptedReply::text(200, body.toStdString());
    reply.content_type = content_type.toStdString();
    model_server_->enqueue(std::move(reply));
  }
  Q_INVOKABLE void queueModelAnswer(const QString& content, int delay_ms) {
    // One line: a whole answer, and the one line of a streamed one (the
    // tutor chat reads its reply as a stream).
    model_server_->enqueue(answered_after(
        travik::testing::ScriptedReply::json(
            200, travik::testing::ollama_reply(content.toStdString(), model_name_.toStdString(), "stop") + "\n"),
        delay_ms));
  }
  // A streamed answer of the local model server: one line per part, with
  // `pause_ms` between two parts, then the end of the stream.
  Q_INVOKABLE void queueModelStream(const QStringList& parts, int pause_ms) {
    std::vector<std::string> lines;
    const auto line = [&](const QString& content, bool done) {
      QJsonObject message{{"role", "assistant"}, {"content", content}};
      QJsonObject body{{"model", model_name_}, {"message", message}, {"done", done}};
      if (done) {
        body.insert("done_reason", "stop");
        body.insert("prompt_eval_count", 9);
        body.insert("eval_count", 11);
      }
      return QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString() + "\n";
    };
    for (const QString& part : parts) lines.push_back(line(part, false));
    lines.push_back(line(QString(), true));
    auto reply = travik::testing::ScriptedReply::stream(std::move(lines), "application/x-ndjson");
    reply.pause = std::chrono::milliseconds(pause_ms);
    model_server_->enqueue(std::move(reply));
  }
  // A second local server for pictures (the Commons media origin): each
  // queued reply is the bytes of `path`, `copies` times; with `pause_ms`
  // the bytes come in four parts with the pause between two parts.
  Q_INVOKABLE QString startMediaServer() {
    media_server_ = std::make_unique<travik::testing::LlmTestServer>();
    return QString::fromStdString(media_server_->base_url());
  }
  Q_INVOKABLE bool queueMediaFile(const QString& path, const QString& content_type, int copies, int pause_ms) {
    QFile file(path);
    if (!media_server_ || !file.open(QIODevice::ReadOnly)) return false;
    const std::string bytes = file.readAll().toStdString();
    for (int i = 0; i < copies; ++i) {
      auto reply = travik::testing::ScriptedReply::text(200, bytes);
      reply.content_type = content_type.toStdString();
      if (pause_ms > 0) {
        reply.chunks = travik::testing::split_every(bytes, bytes.size() / 4 + 1);
        reply.pause = std::chrono::milliseconds(pause_ms);
        reply.streamed = true;
      }
      media_server_->enqueue(std::move(reply));
    }
    return true;
  }
  Q_INVOKABLE int mediaRequestCount() const { return media_server_ ? int(media_server_->request_count()) : 0; }

  // The path and body of every request the model server received, in order.
  Q_INVOKABLE QVariantList modelRequests() const {
    QVariantList out;
    if (!model_server_) return out;
    for (const auto& request : model_server_->requests()) {
      out << QVariantMap{{"target", QString::fromStdString(request.target)},
                         {"body", QString::fromStdString(request.body)}};
    }
    return out;
  }

  // History a walk needs before it starts, written through the facade as
  // the application would have: a streak counted on each of `days` days in
  // a row, the last of them `ending_days_ago` days before today (local days).
  Q_INVOKABLE bool seedStreak(int days, int ending_days_ago) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return false;
    const QDate today = QDate::currentDate();
    for (int back = ending_days_ago + days - 1; back >= ending_days_ago; --back) {
      if (!db->update_streak("local", today.addDays(-back).toString(Qt::ISODate).toStdString())) return false;
    }
    return true;
  }
  // The learner's time zone from now on in this walk (TZ), as for someone
  // who lives there; "" goes back to the process's own.
  Q_INVOKABLE void useTimeZone(const QString& zone) {
    if (zone.isEmpty())
      qunsetenv("TZ");
    else
      qputenv("TZ", zone.toUtf8());
    tzset();
  }
  // Answers the `index`-th card of the deck `deck_name` "good" as if at the
  // local time hour:minute of the day `days_ago` days before today.
  Q_INVOKABLE bool answerAtLocalTime(const QString& deck_name, int index, int days_ago, int hour, int minute) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return false;
    auto dashboard = db->get_dashboard_data("local");
    if (!dashboard) return false;
    for (const auto& deck : dashboard->decks) {
      if (QString::fromStdString(deck.name) != deck_name) continue;
      auto cards = db->get_deck_cards(deck.id);
      if (!cards || index < 0 || index >= int(cards->size())) return false;
      const QDateTime local(QDate::currentDate().addDays(-days_ago), QTime(hour, minute), Qt::LocalTime);
      const QString now = local.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
      return db->submit_review((*cards)[index].id, travik::facade::FfiRating::Good, "local", now.toStdString(), 4000)
          .has_value();
    }
    return false;
  }
  // Buys `item` with gems earned for it.
  Q_INVOKABLE bool buyItem(const QString& item, int cost) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    return db && db->award_review_gems("local", cost, false) && db->purchase_item("local", item.toStdString(), cost);
  }
  // Buys `item` and wears it.
  Q_INVOKABLE bool wearCosmetic(const QString& item, int cost) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    return buyItem(item, cost) && db->equip_cosmetic("local", item.toStdString());
  }

  // Gems earned by studying, credited through the facade.
  Q_INVOKABLE bool awardGems(int gems) const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    return db && db->award_review_gems("local", gems, false);
  }
  // The balance the store holds; -1 without a database.
  Q_INVOKABLE int storedGems() const {
    auto db = app_ ? app_->services()->core_source()() : nullptr;
    if (!db) return -1;
    auto stats = db->get_user_stats("local");
    return stats ? stats->gems : -1;
  }

  // The application takes later starts of Travik, as the program does: on a
  // socket of this folder's own, so a Travik running on the machine is
  // never reached.
  Q_INVOKABLE void takeLaterStarts() {
    instance_name_ = QString("travik-walk-%1.sock").arg(QUuid::createUuid().toString(QUuid::Id128));
    instance_ = std::make_unique<travik::app::SingleInstance>(instance_name_);
    instance_->listen();
    if (app_) travik::app::take_later_starts(*instance_, *app_);
  }
  // The streak in the widget snapshot the application last wrote; -1 when
  // there is none.
  Q_INVOKABLE int widgetSnapshotStreak() const {
    const auto snapshot = travik::widgets::read_snapshot();
    return snapshot ? int(snapshot->streak) : -1;
  }
  // Runs the desktop widget program with `arguments` on what the
  // application left in the shared widget folder: its exit code, its
  // output and its errors.
  Q_INVOKABLE QVariantMap runWidgets(const QStringList& arguments) const {
    QProcess process;
    process.start(TRAVIK_WIDGETS_BINARY, arguments);
    const bool finished = process.waitForFinished(60000);
    return {{"code", finished ? process.exitCode() : -1},
            {"out", QString::fromUtf8(process.readAllStandardOutput())},
            {"err", QString::fromUtf8(process.readAllStandardError())}};
  }
  // The desktop's search for decks as `travik --search-provider` answers
  // it, from the index the application wrote: one {id, name, description}
  // per result for `terms`.
  Q_INVOKABLE QVariantList searchDesktop(const QStringList& terms) const {
    const auto provider = search_provider();
    QVariantList results;
    for (const QVariantMap& meta : provider->result_metas(provider->initial_results(terms))) results << meta;
    return results;
  }
  // The user chose the result `result_id` in the desktop's search: the
  // provider hands the deck's link to the running application, as it does
  // from its own process; false when no application took it.
  Q_INVOKABLE bool chooseSearchResult(const QString& result_id) const {
    bool handed = false;
    search_provider([&](const QStringList& items) {
      if (!instance_) return;
      // As from the provider's process: the application greets from this
      // thread's loop.
      handed = travik::app::test::as_later_start(
          [&] { return travik::app::open_in_travik(travik::app::SingleInstance(instance_name_), items, QString()); });
    })->activate(result_id);
    return handed;
  }

  // From now on this computer has a fingerprint reader with the user's
  // finger (the application's and every later one's).
  Q_INVOKABLE void offerFingerprint() {
    if (fingerprint_) return;
    fingerprint_ = std::make_unique<StandInFingerprint>();
    if (app_) app_->lock()->use_biometrics(*fingerprint_);
  }
  // The user touches the reader: a waiting check matches.
  Q_INVOKABLE bool touchFingerprint() { return fingerprint_ && fingerprint_->touch(); }
  Q_INVOKABLE int fingerprintChecks() const { return fingerprint_ ? fingerprint_->checks : 0; }

  // What the application last put on the clipboard.
  Q_INVOKABLE QString clipboardText() const { return QGuiApplication::clipboard()->text(); }
  // Addresses of `scheme` the application asks the desktop to open are
  // kept (openedUrls) instead of going to a program of the desktop.
  Q_INVOKABLE void catchOpenedUrls(const QString& scheme) {
    if (caught_schemes_.contains(scheme)) return;
    caught_schemes_ << scheme;
    QDesktopServices::setUrlHandler(scheme, this, "keepOpenedUrl");
  }
  Q_INVOKABLE QStringList openedUrls() const { return opened_urls_; }

  // The size of a file, -1 when there is none; a bare name is looked for in
  // the folder's media directory.
  Q_INVOKABLE qint64 fileSize(const QString& path) const {
    const QFileInfo file(QDir::isAbsolutePath(path) ? path : QDir(paths_.data_dir).filePath("media/" + path));
    return file.isFile() ? file.size() : -1;
  }

  // Saves the window's image as <step>-<width>x<height>.png in
  // TRAVIK_SHOT_DIR, when set.
  Q_INVOKABLE void shot(QObject* window, const QString& step) const {
    const QString dir = qEnvironmentVariable("TRAVIK_SHOT_DIR");
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (dir.isEmpty() || !quick) return;
    QDir().mkpath(dir);
    const QImage image = quick->grabWindow();
    image.save(QDir(dir).filePath(QString("%1-%2x%3.png").arg(step).arg(quick->width()).arg(quick->height())));
  }

 signals:
  void appChanged();

 public slots:
  void keepOpenedUrl(const QUrl& url) { opened_urls_ << url.toString(); }

 private:
  // The desktop search provider; a chosen deck's link goes to `hand_over`.
  std::unique_ptr<travik::system::DeckSearchProvider> search_provider(
      std::function<void(const QStringList&)> hand_over = {}) const {
    return std::make_unique<travik::system::DeckSearchProvider>(
        travik::system::DeckSearchProvider::Actions{.open_deck =
                                                        [hand_over](const QString& deck_id) {
                                                          if (hand_over)
                                                            hand_over({travik::app::open_deck_url(deck_id).toString()});
                                                        },
                                                    .open_app = {}});
  }
  // The backend of backend/ on a private PostgreSQL cluster, confirming
  // sign-ups by mailed links, with `settings` added to its settings.
  // The test servers' sources are beside the tests: <source>/backend.
  static void point_servers_at_sources() {
    if (qEnvironmentVariableIsEmpty("TRAVIK_SOURCE_DIR"))
      qputenv("TRAVIK_SOURCE_DIR", QDir(QUICK_TEST_SOURCE_DIR "/../../../..").absolutePath().toUtf8());
  }
  void start_accounts(std::map<std::string, std::string> settings) {
    point_servers_at_sources();
    if (!cluster_) cluster_ = std::make_unique<travik::testing::LocalCluster>();
    travik::testing::LocalBackendOptions options;
    options.autoconfirm = false;
    options.settings_json = std::move(settings);
    accounts_ = std::make_unique<travik::testing::LocalBackend>(*cluster_, options);
  }

  void write_backend_config(const QString& path) const {
    if (accounts_) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly)) return;
      file.write(QString(R"({"SupabaseURL":"%1","SupabaseAnonKey":"%2"%3})")
                     .arg(QString::fromStdString(accounts_->url()), QString::fromStdString(accounts_->anon_key()),
                          apple_ ? R"(,"WebDomain":"travik.example.org")" : "")
                     .toUtf8());
      return;
    }
    if (!starter_server_) return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QString(R"({"SupabaseURL":"%1","SupabaseAnonKey":"walk-key"})")
                   .arg(QString::fromStdString(starter_server_->base_url()))
                   .toUtf8());
  }

  QString fixtures_;
  // The walk's one clock (the computer's), for every application and the views.
  const travik::app::AppClock clock_ = travik::app::AppClock::system();
  std::unique_ptr<travik::ui::test::ViewsClock> views_clock_;
  std::unique_ptr<travik::app::test::StarterDeckTestServer> starter_server_;
  std::unique_ptr<travik::testing::LocalCluster> cluster_;
  std::unique_ptr<travik::testing::OpenIdStandIn> apple_;
  std::unique_ptr<travik::testing::LocalBackend> accounts_;
  travik::app::AppPaths paths_;
  travik::testing::PublisherKey publisher_;  // the publisher of the test plugins
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<StandInFingerprint> fingerprint_;  // outlives the application that uses it
  std::unique_ptr<travik::app::TravikApp> app_;
  std::unique_ptr<travik::app::SingleInstance> instance_;
  QString instance_name_;
  std::unique_ptr<travik::testing::LlmTestServer> model_server_;
  std::unique_ptr<travik::testing::LlmTestServer> gateway_models_;
  std::unique_ptr<travik::testing::LlmTestServer> media_server_;
  QString model_name_;
  QStringList caught_schemes_;
  QStringList opened_urls_;
};

class Setup : public QObject {
  Q_OBJECT

 public:
  explicit Setup(FirstHour& hour) : hour_(hour) {}

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    travik::ui::use_dark_controls();
    travik::app::register_shell_module(*engine);
    travik::ui::register_design_system(*engine);
    hour_.give_clock(*engine);
    engine->rootContext()->setContextProperty("firstHour", &hour_);
  }
  void cleanupTestCase() { hour_.closeApp(); }

 private:
  FirstHour& hour_;
};

}  // namespace

int main(int argc, char** argv) {
  // Nothing of the user's own: settings and data live in the test's folders.
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  QGuiApplication::setApplicationName("Travik");
  QGuiApplication::setOrganizationName(QString());
  travik::card_view::prepare_card_web_engine();
  FirstHour hour(TRAVIK_TEST_FIXTURES_DIR);
  Setup setup(hour);
  return travik::app::test::run_quick_tests(argc, argv, "first_hour", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "first_hour_quick.moc"
