/*
 * Keeps one account session in step between memory, the keychain and the backend client, from
 * sign-in through renewal to its end. A new session from the backend passes through adopt_session,
 * which saves it, to apply_session, which hands the token to the client, sets the renewal timer,
 * tells listeners and then links local rows to the user. Endings pass through end_session, which
 * moves the rows back before drop_session clears the session. The refresh_waiters_ and
 * sign_out_waiters_ lists let callers that arrive together share one request, and ending_ stops
 * renewals while a session is being closed. Database work runs on a one-thread pool and its
 * results are posted back. set_google_flow has to come before sign_in_with_google, which is
 * refused without a flow.
 */
#include "app/shell/account/account_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUrlQuery>

namespace travik::app {
namespace {

// Shared by schedule_refresh, which renews this long before expiry, and fresh_access_token, which
// won't hand out a token with this little time left.
constexpr qint64 kRefreshMarginSeconds = 60;
// Waits before a renewal the server could not answer is tried again:
// doubling from 5 s, then every 5 minutes.
constexpr int kFirstRetryMs = 5'000;
constexpr int kLongestRetryMs = 300'000;
constexpr const char* kNotSignedIn = "You must be signed in to perform this action.";

// The URL-safe alphabet without padding lets the text stand in a query as it is; 32 bytes give 43
// characters.
QString base64url(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The buffer is filled in whole 4-byte words, so count must be a multiple of 4: 32 bytes are 8
// words. With any other count the last bytes would stay uninitialized.
QByteArray random_bytes(int count) {
  QByteArray bytes(count, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), count / 4);
  return bytes;
}

// Status 0 marks a failure decided on this computer, with no server answer behind it.
AccountFailure not_signed_in() { return {AccountFailure::Kind::session_expired, 0, {}, kNotSignedIn}; }

// The session ended on this computer, kept in the settings in case the
// keychain would not let go of it: a hash of its refresh token, nothing
// that signs anyone in.
constexpr const char* kSignedOutSessionKey = "travik.auth.signedOutSession";
// The user whose rows this computer holds under their id: set while a
// session is present, removed once a sign-out gave the rows back to "local".
constexpr const char* kAccountRowsKey = "travik.auth.accountRowsHeldFor";

// Changes whenever the refresh token does, so a fingerprint kept from one session doesn't match a
// later sign-in of the same user.
QByteArray session_fingerprint(const AccountSessionData& session) {
  return QCryptographicHash::hash(session.refresh_token.toUtf8(), QCryptographicHash::Sha256).toHex();
}

}  // namespace

// Offline failures get status 0, since no server answered. Among HTTP failures only 410 and 401
// have kinds of their own; a 422 or a 500, for example, becomes refused and keeps its status, code
// and message.
AccountFailure account_failure_of(const BackendFailure& failure) {
  switch (failure.kind) {
    case BackendFailure::Kind::offline: return {AccountFailure::Kind::offline, 0, failure.code, failure.message};
    case BackendFailure::Kind::decode:
      return {AccountFailure::Kind::decode, failure.status, failure.code, failure.message};
    case BackendFailure::Kind::http: break;
  }
  AccountFailure::Kind kind = AccountFailure::Kind::refused;
  if (failure.status == 410) kind = AccountFailure::Kind::user_gone;
  if (failure.status == 401) kind = AccountFailure::Kind::session_expired;
  return {kind, failure.status, failure.code, failure.message};
}

// Only a 401 whose error is text counts. delete_account takes this as a sign that the user is
// beyond authenticating, while another 401 stays an ordinary failure there.
bool is_unauthenticatable(const BackendFailure& failure) {
  return failure.kind == BackendFailure::Kind::http && failure.status == 401 && failure.error_is_text;
}

// True ends the session for good, so doubtful answers must give false. A 400 with invalid_grant is
// a refusal; a 400 with an unlisted code, a 429 or a 503 is not, and refresh then keeps the
// session and tries again.
bool is_refused_refresh(const BackendFailure& failure) {
  if (failure.kind != BackendFailure::Kind::http) return false;
  if (failure.status == 410) return true;  // the user is gone
  if (failure.status < 400 || failure.status > 404) return false;
  static const QStringList kRefusedCodes = {"refresh_token_not_found",
                                            "refresh_token_already_used",
                                            "session_not_found",
                                            "session_expired",
                                            "invalid_grant",
                                            "user_not_found",
                                            "user_banned"};
  return kRefusedCodes.contains(failure.code);
}

AccountService::AccountService(BackendClient& client, SecretStore& secrets, QSettings& settings, Hooks hooks,
                               QObject* parent)
    : AccountSession(parent),
      client_(client),
      sessions_(secrets, [this](const QString& line, const QString& context) { log_error(line, context); }),
      settings_(settings),
      hooks_(std::move(hooks)) {
  // One thread makes database jobs run one after another in the order they were started, so
  // linking rows for a session and unlinking them at its end can't overlap.
  core_pool_.setMaxThreadCount(1);
  // The timer fires once per start, so a renewal goes on only because schedule_refresh or
  // retry_refresh_later starts it again.
  refresh_timer_.setSingleShot(true);
  connect(&refresh_timer_, &QTimer::timeout, this, [this] { refresh([](std::optional<QString>) {}); });
  sign_in_methods_retry_.setSingleShot(true);
  connect(&sign_in_methods_retry_, &QTimer::timeout, this, &AccountService::load_sign_in_methods);
  // The server may refuse a token this computer's clock still calls fresh
  // (its clock runs ahead): every call through the account's client then
  // renews it once with the refresh token.
  client_.set_token_renewal([this](auto next) {
    // The client gets an empty string where refresh reports no token.
    refresh([next = std::move(next)](std::optional<QString> token) { next(token.value_or(QString())); });
  });
}

// The renewal callback captures this, and the client is only referenced here and may live on, so
// the callback has to be taken out first.
AccountService::~AccountService() { client_.set_token_renewal({}); }

qint64 AccountService::now() const { return hooks_.clock.unix_seconds(); }

// The server's clock offset is passed in whole seconds, 2500 ms becoming 2, and is 0 while the
// client has no server clock.
std::optional<AccountSessionData> AccountService::session_of(const QJsonObject& answer) const {
  const qint64 server_ahead = client_.server_clock() ? client_.server_clock()->offset_ms() / 1000 : 0;
  return session_from_json(answer, now(), server_ahead);
}

void AccountService::log_info(const QString& line, const QString& context) const {
  if (hooks_.log_info) hooks_.log_info(line, context);
}

void AccountService::log_error(const QString& line, const QString& context) const {
  if (hooks_.log_error) hooks_.log_error(line, context);
}

// While a session is ending this still gives the account's id; it turns to the local id only when
// drop_session resets session_.
std::string AccountService::user_id() const {
  return session_ ? session_->user_id.toStdString() : std::string(kLocalUserId);
}

// Without a configured backend the initial event is still sent, with false, so listeners waiting
// for it aren't left hanging.
void AccountService::start() {
  if (!client_.configured()) {
    emit authEvent(AuthEvent::initial_session, false);
    return;
  }
  load_sign_in_methods();
  load_stored_session(AuthEvent::initial_session);
}

// Does nothing once a session is present. Otherwise it repeats the start-up read, and listeners
// may get initial_session a second time.
void AccountService::read_stored_session() {
  if (session_ || !client_.configured()) return;
  load_stored_session(AuthEvent::initial_session);
}

void AccountService::load_stored_session(AuthEvent event) {
  sessions_.load(kSessionSecretKey, [this, event](KeychainRead read) {
    // The keychain's answer may come after a sign-in; the older stored session must not replace
    // the newer one, and no event is sent for it.
    if (session_) return;  // signed in meanwhile
    if (read.status == KeychainRead::Status::failed) {
      log_error("[AccountService] the keychain could not be read (" + read.problem +
                    "); the stored sign-in waits until it can be",
                "AccountService::load_stored_session");
      // A failed read is not the same as no session: the flag lets keychain_holds_account tell a
      // locked account from a signed-out user, and read_stored_session can try again.
      set_keychain_locked(true);
      emit authEvent(event, false);
      return;
    }
    set_keychain_locked(false);
    // An empty keychain entry and bytes that don't decode to a session end the same way, as not
    // signed in.
    std::optional<AccountSessionData> session =
        read.status == KeychainRead::Status::found ? session_from_bytes(read.data, now()) : std::nullopt;
    if (session && settings_.value(kSignedOutSessionKey).toByteArray() == session_fingerprint(*session)) {
      // Signed out while the keychain refused to forget it: it stays out.
      sessions_.remove(kSessionSecretKey, [] {});
      // Clearing it here leads into the signed-out branch below, so listeners get one event with
      // false and the token never reaches the client.
      session.reset();
    }
    if (!session) {
      emit authEvent(event, false);
      return;
    }
    // Reported before any refresh, so the identity is known at once.
    apply_session(std::move(session), event);
  });
}

// True when the session can't be read although rows here are still held under an account's id, so
// the user is not simply signed out. The rows key is written with each applied session and removed
// once the rows were given back.
bool AccountService::keychain_holds_account() const {
  return keychain_locked_ && !settings_.value(kAccountRowsKey).toString().isEmpty();
}

void AccountService::set_keychain_locked(bool locked) {
  if (keychain_locked_ == locked) return;
  keychain_locked_ = locked;
  emit keychainLockedChanged();
}

// The answer updates apple_available_, which begin_web_sign_in checks before it opens the browser.
void AccountService::load_sign_in_methods() {
  client_.auth_get("settings", [this](BackendResult result) {
    if (!result && result.error().kind == BackendFailure::Kind::offline) {
      // Only an offline failure is tried again, after 60 s; until then the earlier availability
      // stands and no signal is sent.
      sign_in_methods_retry_.start(60'000);
      return;
    }
    // An answer without the list (an older backend) offers no Apple.
    const QJsonObject external = json_of(result).value_or(QJsonDocument()).object().value("external").toObject();
    apple_available_ = external.value("apple").toBool(false);
    emit signInMethodsChanged();
  });
}

// The session takes effect without waiting for the keychain. A failed save therefore doesn't undo
// the sign-in; it only marks the session as kept for this run.
void AccountService::adopt_session(AccountSessionData session, AuthEvent event) {
  // The bytes are made before the session is moved into apply_session below, so the save has to
  // stay first.
  sessions_.save(kSessionSecretKey, session_to_bytes(session), [this](const QString& problem) {
    const bool run_only = !problem.isEmpty();
    // Each renewal saves again, so the signal goes out only when the result differs from the last
    // one.
    if (run_only == kept_for_run_only_) return;
    kept_for_run_only_ = run_only;
    emit sessionKeptForRunOnlyChanged();
  });
  apply_session(std::move(session), event);
}

// The order matters: session_ and the client's token are set before the signals, so a listener
// that calls the backend at once already does so as the new user.
void AccountService::apply_session(std::optional<AccountSessionData> session, AuthEvent event) {
  if (session) set_keychain_locked(false);
  // Renewing a token for the same user and email leaves this false, so listeners don't reload the
  // identity at each renewal.
  const bool identity_changed =
      !session_ || !session || session_->user_id != session->user_id || session_->email != session->email;
  session_ = std::move(session);
  client_.set_session_token(session_ ? session_->access_token : QString());
  schedule_refresh();
  if (identity_changed) emit identityChanged();
  emit authEvent(event, session_.has_value());
  // Checked again after the signals, because after_session_event reads session_ without a check of
  // its own.
  if (session_) after_session_event();
}

// Runs after each applied session, renewals included, so its steps have to bear repeating: terms
// are recorded once per version, and linking when no local rows are left reports nothing.
void AccountService::after_session_event() {
  settings_.setValue(kAccountRowsKey, session_->user_id);
  record_terms_acceptance();
  adopt_local_data();
  link_user_install();
  if (hooks_.after_session) hooks_.after_session(session_->user_id);
}

// The early return keeps the time of the first session under this version; later sessions don't
// move it.
void AccountService::record_terms_acceptance() {
  if (settings_.value(kTermsVersionKey).toString() == kCurrentTermsVersion) return;
  settings_.setValue(kTermsVersionKey, kCurrentTermsVersion);
  settings_.setValue(kTermsAcceptedAtKey, QDateTime::fromSecsSinceEpoch(now(), Qt::UTC).toString(Qt::ISODate));
}

// Runs work on the pool thread and posts then back, so then may touch the service's members while
// work must not. Without a database, then runs at once, before this method returns, and work is
// skipped.
void AccountService::run_on_core(std::function<void(facade::TravikDatabase&)> work, std::function<void()> then) {
  std::shared_ptr<facade::TravikDatabase> db = hooks_.core ? hooks_.core() : nullptr;
  if (!db) {
    then();
    return;
  }
  auto post = post_.poster();
  // The job holds its own shared pointer to the database, which keeps it open until the work is
  // done.
  core_pool_.start([db, work = std::move(work), then = std::move(then), post] {
    work(*db);
    post(then);
  });
}

void AccountService::adopt_local_data() {
  // Requests made during a run collapse into one: three calls while a link is under way lead to a
  // single further run.
  if (adopting_) {
    adopt_again_ = true;
    return;
  }
  adopting_ = true;
  // Starts out as a success with an empty report, which is what the follow-up sees when there is
  // no database and the work is skipped.
  auto report = std::make_shared<facade::FfiResult<facade::FfiLinkReport>>(facade::FfiLinkReport{});
  // Copied because the worker must not read session_, which can change on this thread meanwhile.
  const std::string uid = session_->user_id.toStdString();
  run_on_core(
      [report, uid](facade::TravikDatabase& db) { *report = db.link_local_user(uid); },
      [this, report] {
        adopting_ = false;
        if (!*report) {
          log_error("[AccountService] link failed: " + QString::fromStdString(report->error().message()),
                    "AccountService::adopt_local_data");
        } else if (report->value().total > 0) {
          log_info(
              QStringLiteral("[AccountService] adopted %1 local rows into cloud identity").arg(report->value().total),
              "AccountService::adopt_local_data");
          if (hooks_.events) hooks_.events->post(notification_name::localDataAdopted);
        }
        // The second run takes the user id afresh, so it serves the session that is present now,
        // perhaps another user's.
        if (adopt_again_ && session_) {
          adopt_again_ = false;
          adopt_local_data();
        }
      });
}

void AccountService::link_user_install() {
  const QString install_id = settings_.value(kInstallIdKey).toString();
  if (install_id.isEmpty()) return;
  // Failures are dropped: the next session event links again.
  client_.call("link_user_install", {{"p_install_id", install_id}}, [](BackendResult) {});
}

// A token with 3600 s left is renewed after 3540 s; one with 30 s left gives 0 and is renewed as
// soon as the event loop runs. The upper bound of 3600 s means a longer-lived token is renewed
// hourly, and keeps the milliseconds well within an int.
void AccountService::schedule_refresh() {
  refresh_timer_.stop();
  if (!session_) return;
  const qint64 wait = std::clamp<qint64>(session_->expires_at - kRefreshMarginSeconds - now(), 0, 3600);
  refresh_timer_.start(static_cast<int>(wait * 1000));
}

// With 61 s left the current token is returned at once; with 60 s or fewer it is renewed first. No
// token is given while the session is ending.
void AccountService::fresh_access_token(TokenDone done) {
  if (!session_ || ending_) return done(std::nullopt);
  if (session_->expires_at - now() > kRefreshMarginSeconds) return done(session_->access_token);
  refresh(std::move(done));
}

// Renews however much time the current token has left, unlike fresh_access_token.
void AccountService::renew_access_token(TokenDone done) { refresh(std::move(done)); }

// The first caller sends the request and later ones only join refresh_waiters_, so each path out
// of the answer must go through finish_refresh. A path that missed it would leave the list filled
// and block later renewals.
void AccountService::refresh(TokenDone done) {
  if (!session_ || ending_) return done(std::nullopt);
  refresh_waiters_.push_back(std::move(done));
  if (refresh_waiters_.size() > 1) return;  // one refresh at a time
  const QString refresh_token = session_->refresh_token;
  client_.auth("token?grant_type=refresh_token", {{"refresh_token", refresh_token}}, [this](BackendResult result) {
    // The session may have begun to end while the request was out; adopting the answer now would
    // bring it back.
    if (!session_ || ending_) return finish_refresh(std::nullopt);
    if (!result) {
      const BackendFailure& failure = result.error();
      if (is_refused_refresh(failure)) {
        // The backend no longer knows this session (signed out elsewhere,
        // password changed, user deleted): it ends here too.
        log_info("[AccountService] session ended by the backend", "AccountService::refresh");
        finish_refresh(std::nullopt);
        // A 410 means the user is gone, so end_session releases the rows as a deleted account's
        // instead of unlinking them as for a sign-out.
        end_session(failure.status == 410 ? AuthEvent::user_deleted : AuthEvent::signed_out, [](auto) {});
        return;
      }
      // No answer, too many requests, a server fault: the session stays.
      log_error(QStringLiteral("[AccountService] the session could not be renewed now (%1 %2); trying again later")
                    .arg(failure.status)
                    .arg(failure.code),
                "AccountService::refresh");
      retry_refresh_later();
      return finish_refresh(std::nullopt);
    }
    std::optional<AccountSessionData> session = session_of(json_of(result).value_or(QJsonDocument()).object());
    if (!session) return finish_refresh(std::nullopt);
    refresh_retries_ = 0;
    // Adopted before the waiters are answered, so that they find the new token on the client as
    // well as in their argument.
    adopt_session(*session, AuthEvent::token_refreshed);
    finish_refresh(session_->access_token);
  });
}

// Counts failures in a row; a successful renewal sets the count back to 0.
void AccountService::retry_refresh_later() {
  // Counts 0 to 5 give 5, 10, 20, 40, 80 and 160 s; count 6 would give 320 s and is cut to 300.
  // Capping the shift at 8 keeps the value small however long the server stays away.
  const int wait = std::min<qint64>(qint64{kFirstRetryMs} << std::min(refresh_retries_, 8), kLongestRetryMs);
  ++refresh_retries_;
  refresh_timer_.stop();
  if (!hooks_.wait_to_retry) return refresh_timer_.start(wait);
  // The wait may outlast the service, hence the guarded pointer, and may outlast the session,
  // hence the copied refresh token to compare with.
  hooks_.wait_to_retry(wait, [self = QPointer(this), session = session_->refresh_token] {
    // A newer session (renewed meanwhile, or another sign-in) needs no retry.
    if (self && self->session_ && self->session_->refresh_token == session) self->refresh([](auto) {});
  });
}

// The list is emptied before anyone is called, so a waiter that asks for a token again starts a
// new request instead of growing the list being walked.
void AccountService::finish_refresh(std::optional<QString> token) {
  std::vector<TokenDone> waiters;
  waiters.swap(refresh_waiters_);
  for (auto& waiter : waiters) waiter(token);
}

// The common last step of password, Google and browser sign-in. The session is adopted before done
// runs, so done already sees the user signed in; an answer that holds no session is a decode
// failure.
void AccountService::exchange_for_session(const QString& grant, const QJsonObject& body, Done done) {
  client_.auth(grant, body, [this, done = std::move(done)](BackendResult result) {
    if (!result) return done(std::unexpected(account_failure_of(result.error())));
    std::optional<AccountSessionData> session = session_of(json_of(result).value_or(QJsonDocument()).object());
    if (!session) return done(std::unexpected(AccountFailure{AccountFailure::Kind::decode, 0, {}, "no session"}));
    adopt_session(*session, AuthEvent::signed_in);
    done({});
  });
}

void AccountService::sign_in_with_password(const QString& email, const QString& password, Done done) {
  exchange_for_session("token?grant_type=password", {{"email", email}, {"password", password}}, std::move(done));
}

void AccountService::sign_in_with_id_token(const QString& id_token, const QString& access_token, const QString& nonce,
                                           Done done) {
  exchange_for_session(
      "token?grant_type=id_token",
      {{"provider", "google"}, {"id_token", id_token}, {"access_token", access_token}, {"nonce", nonce}},
      std::move(done));
}

void AccountService::sign_up(const QString& email, const QString& password,
                             std::function<void(AccountOutcome<bool>)> done) {
  client_.auth("signup", {{"email", email}, {"password", password}},
               [this, done = std::move(done)](BackendResult result) {
                 if (!result) return done(std::unexpected(account_failure_of(result.error())));
                 const QJsonObject reply = json_of(result).value_or(QJsonDocument()).object();
                 // A session when the backend confirms at once; a bare user otherwise.
                 std::optional<AccountSessionData> session = session_of(reply);
                 // A session whose email isn't confirmed is not adopted; the caller gets true, as
                 // for a bare user. False means the user is signed in already.
                 if (session && session->email_confirmed) {
                   adopt_session(*session, AuthEvent::signed_in);
                   return done(false);
                 }
                 done(true);
               });
}

// Success means only that the backend accepted the request; the session is not touched.
void AccountService::resend_confirmation(const QString& email, Done done) {
  client_.auth("resend", {{"email", email}, {"type", "signup"}}, [done = std::move(done)](BackendResult result) {
    if (!result) return done(std::unexpected(account_failure_of(result.error())));
    done({});
  });
}

void AccountService::reset_password(const QString& email, Done done) {
  client_.auth("recover", {{"email", email}}, [done = std::move(done)](BackendResult result) {
    if (!result) return done(std::unexpected(account_failure_of(result.error())));
    done({});
  });
}

// A second start replaces the first, whose done is answered with cancelled. The flow then waits in
// web_ until complete_web_sign_in or cancel_web_sign_in takes it.
void AccountService::begin_web_sign_in(Done done) {
  cancel_web_sign_in();
  if (!client_.configured()) {
    done(std::unexpected(AccountFailure{AccountFailure::Kind::offline, 0, {}, "backend not configured"}));
    return;
  }
  if (!apple_available_) {
    done(std::unexpected(AccountFailure{AccountFailure::Kind::refused, 0, {}, "Sign in with Apple is not set up"}));
    return;
  }
  const QString verifier = base64url(random_bytes(32));
  // The hash is taken over the verifier's 43 characters, not the 32 raw bytes, because the backend
  // later receives those characters and hashes them for the comparison. Only the challenge goes
  // into the browser's address.
  const QString challenge = base64url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
  QUrl url(client_.url_for("/auth/v1/authorize"));
  QUrlQuery query;
  query.addQueryItem("provider", "apple");
  query.addQueryItem("redirect_to", kWebSignInRedirect);
  query.addQueryItem("code_challenge", challenge);
  query.addQueryItem("code_challenge_method", "s256");
  url.setQuery(query);
  // Stored before the browser opens, so the callback finds the verifier waiting.
  web_ = WebSignIn{verifier, std::move(done)};
  if (hooks_.open_url) hooks_.open_url(url);
}

// Returns true only when the address was used up. An address that doesn't fit gives false and
// leaves the waiting sign-in as it was.
bool AccountService::complete_web_sign_in(const QUrl& url) {
  if (!web_) return false;
  // Only our own redirect with a PKCE code in its query: a fragment
  // (#access_token=...) would hand us someone else's session.
  if (url.scheme() != "travik" || url.host() != "oauth-callback" || url.hasFragment()) return false;
  const QUrlQuery query(url);
  const QString code = query.queryItemValue("code", QUrl::FullyDecoded);
  const QString problem = query.queryItemValue("error_description", QUrl::FullyDecoded);
  if (code.isEmpty() && problem.isEmpty()) return false;
  WebSignIn web = std::move(*web_);
  web_.reset();  // one callback per sign-in: a replay finds nothing waiting
  // An error description wins even if a code came with it, and no exchange is attempted.
  if (!problem.isEmpty()) {
    web.done(std::unexpected(AccountFailure{AccountFailure::Kind::refused, 0, {}, problem}));
    return true;
  }
  exchange_for_session("token?grant_type=pkce", {{"auth_code", code}, {"code_verifier", web.verifier}},
                       std::move(web.done));
  return true;
}

void AccountService::cancel_web_sign_in() {
  if (!web_) return;
  // Moved out and reset before the call, so a done that starts a new web sign-in doesn't have it
  // wiped afterwards.
  Done done = std::move(web_->done);
  web_.reset();
  done(std::unexpected(AccountFailure{AccountFailure::Kind::cancelled, 0, {}, {}}));
}

// Makes sure of a usable token before the call. The token itself isn't passed on, since
// apply_session already gave it to the client; call only learns whether it may go ahead.
void AccountService::with_token(std::function<void(AccountOutcome<void>)> call) {
  // Remembered so that a missing token can be explained: with no session before or after, the user
  // isn't signed in; with one still standing, the renewal got no usable answer.
  const bool had_session = session_.has_value();
  fresh_access_token([this, had_session, call = std::move(call)](std::optional<QString> token) {
    if (token) return call({});
    if (!had_session || !session_) return call(std::unexpected(not_signed_in()));
    call(std::unexpected(AccountFailure{AccountFailure::Kind::offline, 0, {}, "no answer"}));
  });
}

void AccountService::save_birth_year(int year, Done done) {
  with_token([this, year, done = std::move(done)](AccountOutcome<void> ready) {
    if (!ready) return done(ready);
    // The row is the user's own: the backend checks the id against the token.
    const QJsonObject row{{"id", session_->user_id}, {"birth_year", QString::number(year)}};
    client_.insert(
        "profiles", QJsonArray{row}, "id",
        [done](BackendResult result) {
          if (!result) return done(std::unexpected(account_failure_of(result.error())));
          done({});
        },
        true);
  });
}

// A 401 or 410 counts as success, because the session to be closed is already gone there.
void AccountService::sign_out_scope(const QString& scope, std::function<void(AccountOutcome<void>)> done) {
  client_.auth("logout?scope=" + scope, {}, [done = std::move(done)](BackendResult result) {
    if (result) return done({});
    const AccountFailure failure = account_failure_of(result.error());
    // A session the backend no longer knows is signed out already.
    if (failure.kind == AccountFailure::Kind::session_expired || failure.kind == AccountFailure::Kind::user_gone)
      return done({});
    done(std::unexpected(failure));
  });
}

// Callers that arrive during a sign-out share its outcome. An unreachable backend doesn't make it
// fail: revoke_on_backend logs that and the session is dropped here regardless.
void AccountService::sign_out(Done done) {
  sign_out_waiters_.push_back(std::move(done));
  if (signing_out_) return;  // one sign-out at a time; this one joins it
  signing_out_ = true;
  auto finish = [this](AccountOutcome<void> outcome) {
    // Flag and list are reset before the waiters run, so one of them can begin a new sign-out.
    signing_out_ = false;
    std::vector<Done> waiters;
    waiters.swap(sign_out_waiters_);
    for (auto& waiter : waiters) waiter(outcome);
  };
  if (!session_) return finish({});
  end_session(AuthEvent::signed_out, finish, true);
}

// Calls then whether or not the backend could be told, so an offline user can still sign out; only
// a destroyed service stops the chain.
void AccountService::revoke_on_backend(std::function<void()> then) {
  QPointer<AccountService> self(this);
  sign_out_scope("global", [self, then = std::move(then)](AccountOutcome<void> global) {
    if (!self) return;
    if (!global) {
      self->log_error("[AccountService] the backend could not be told of the sign-out (" + global.error().message +
                          "); signed out on this computer",
                      "AccountService::revoke_on_backend");
    }
    then();
  });
}

void AccountService::end_session(AuthEvent event, Done done, bool tell_backend) {
  // With nothing to end, or an end already under way, done gets success at once.
  if (!session_ || ending_) return done({});
  // From here until drop_session no token is handed out and a renewal still in flight is
  // discarded, so the token the backend is told with stays the same.
  ending_ = true;
  refresh_timer_.stop();
  cancel_web_sign_in();
  const std::string uid = session_->user_id.toStdString();
  // The user's rows go back to "local" (a deleted account's for whoever
  // signs in next) while the session still stands; then the backend is
  // told, with the session's token, and only then is the session dropped.
  auto report = std::make_shared<facade::FfiResult<facade::FfiLinkReport>>(facade::FfiLinkReport{});
  const bool deleted = event == AuthEvent::user_deleted;
  run_on_core(
      [report, uid, deleted](facade::TravikDatabase& db) {
        *report = deleted ? db.release_deleted_user(uid) : db.unlink_local_user(uid);
      },
      [this, report, event, tell_backend, done = std::move(done)]() mutable {
        // A failed unlink is logged and doesn't stop the sign-out, but the rows key then stays,
        // since the rows are still under the account's id.
        if (!*report)
          log_error("[AccountService] unlink failed: " + QString::fromStdString(report->error().message()),
                    "AccountService::end_session");
        else
          settings_.remove(kAccountRowsKey);
        const bool adopted = *report && report->value().total > 0;
        auto drop = [this, event, adopted, done = std::move(done)] { drop_session(event, adopted, done); };
        // The drop waits for the backend's answer, because drop_session takes the token off the
        // client and the logout call needs it.
        if (tell_backend)
          revoke_on_backend(std::move(drop));
        else
          drop();
      });
}

// State is cleared before the signals go out, so listeners see the local id and a new sign-in
// started from one isn't held back by ending_.
void AccountService::drop_session(AuthEvent event, bool rows_went_local, const Done& done) {
  client_.set_session_token({});
  // Written before the keychain is asked to remove the session: should the removal fail,
  // load_stored_session recognizes the leftover by this fingerprint and ignores it.
  if (session_) settings_.setValue(kSignedOutSessionKey, session_fingerprint(*session_));
  sessions_.remove(kSessionSecretKey, [] {});
  ending_ = false;
  session_.reset();
  emit identityChanged();
  emit authEvent(event, false);
  // The rows now belong to the local user, so readers of local data get the same notice as after
  // adopt_local_data.
  if (rows_went_local && hooks_.events) hooks_.events->post(notification_name::localDataAdopted);
  done({});
}

// The account goes first on the backend and only then here; a failure that leaves the user's fate
// open keeps the session and rows as they are.
void AccountService::delete_account(Done done) {
  with_token([this, done = std::move(done)](AccountOutcome<void> ready) {
    if (!ready) return done(ready);
    client_.function("delete-account", {}, [this, done](BackendResult result) {
      if (!result) {
        if (is_unauthenticatable(result.error())) {
          // A stale session whose user can no longer be authenticated: it
          // is cleared here as if the deletion had gone through.
          log_info(
              "[AccountService] delete-account answered 401 (user unauthenticatable) \u2014 clearing stale local "
              "session and signing out",
              "AccountService::delete_account");
          // The sign-out's outcome is ignored and success reported, as there is no account left to
          // act on.
          return sign_out([done](AccountOutcome<void>) { done({}); });
        }
        const AccountFailure failure = account_failure_of(result.error());
        // A user already gone is the result asked for, so it ends like a successful deletion.
        if (failure.kind == AccountFailure::Kind::user_gone) return end_session(AuthEvent::user_deleted, done);
        return done(std::unexpected(failure));
      }
      const QJsonValue ok = json_of(result).value_or(QJsonDocument()).object().value("ok");
      // An absent member or the text "true" is a decode failure; only a real boolean is taken as
      // an answer, and false means refused with the session kept.
      if (!ok.isBool())
        return done(std::unexpected(AccountFailure{AccountFailure::Kind::decode, result->status, {}, "no ok member"}));
      if (!ok.toBool())
        return done(std::unexpected(AccountFailure{AccountFailure::Kind::refused,
                                                   result->status,
                                                   {},
                                                   "Couldn't delete account right now. Try again in a moment."}));
      end_session(AuthEvent::user_deleted, done);
    });
  });
}

}  // namespace travik::app

namespace travik::app {

// The browser part of the sign-in is supplied from outside as two functions, one to run it and one
// to stop it.
void AccountService::set_google_flow(GoogleFlow flow, std::function<void()> cancel) {
  google_flow_ = std::move(flow);
  google_cancel_ = std::move(cancel);
}

void AccountService::sign_in_with_google(Done done) {
  if (!google_flow_) {
    done(std::unexpected(AccountFailure{AccountFailure::Kind::refused, 0, {}, "Google sign-in is not set up"}));
    return;
  }
  google_flow_([this, done = std::move(done)](AccountOutcome<QStringList> tokens) {
    if (!tokens) return done(std::unexpected(tokens.error()));
    // The list must hold the ID token, the access token and the nonce in that order. Only the ID
    // token is checked for being empty; the other two are passed on as they come.
    if (tokens->size() != 3 || tokens->at(0).isEmpty())
      return done(std::unexpected(AccountFailure{
          AccountFailure::Kind::refused, 0, {}, "Sign-in didn't complete. Try again or use another method."}));
    sign_in_with_id_token(tokens->at(0), tokens->at(1), tokens->at(2), done);
  });
}

// Only asks the flow to stop; the waiting done is answered through the flow's own callback, not
// here.
void AccountService::cancel_google_sign_in() {
  if (google_cancel_) google_cancel_();
}

}  // namespace travik::app
