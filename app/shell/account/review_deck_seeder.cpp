/*
 * Downloads one deck package, verifies and imports it, and records success under a per-user
 * settings key. Control runs from seed_if_needed to the download answer, then to a single worker
 * thread for hashing, file work and the import, and back through post_ to the code that touches
 * settings, logs and the signal. running_ is set from the start until finish(), which the failure
 * and success paths share, so a second call in between starts nothing.
 */
#include "app/shell/account/review_deck_seeder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>

namespace travik::app {
namespace {

constexpr const char* kLinePrefix = "[ReviewDeckSeeder] ";
constexpr const char* kOnDownload = "ReviewDeckSeeder::on_download";
constexpr const char* kImportFile = "ReviewDeckSeeder::import_file";

// What the worker found: seeded, or the line that says why not.
struct SeedOutcome {
  bool seeded = false;
  QString problem;
};

// toHex gives lower-case digits and the comparison is exact, so the expected digest has to be
// lower case too.
QString sha256_hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Written under a fresh name that must not exist yet, readable by this user only.
std::optional<QString> write_new_file(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // NewOnly makes the open fail if the path exists. Nothing is removed in that case, since the
  // file there is not this run's.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return file.errorString();
  // Flushing brings buffered write errors out before success is reported. The error text is taken
  // before close, which can reset it, and the partial file is removed.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    const QString problem = file.errorString();
    file.close();
    QFile::remove(path);
    return problem;
  }
  return std::nullopt;
}

SeedOutcome check_and_import(const QByteArray& body, const QString& expected_sha256, const QString& path,
                             const std::shared_ptr<facade::TravikDatabase>& db, const std::string& user_id) {
  // The digest is checked before anything reaches the disk or the database.
  if (sha256_hex(body) != expected_sha256) return {false, QString::fromUtf8("SHA256 mismatch — skipping seed")};
  if (auto problem = write_new_file(path, body)) return {false, "seed failed: " + *problem};
  if (!db) {
    QFile::remove(path);
    return {false, QString::fromUtf8("DB unavailable — skipping seed")};
  }
  auto imported = db->import_apkg(path.toStdString(), user_id);
  QFile::remove(path);
  if (!imported) return {false, "seed failed: " + QString::fromStdString(imported.error().message())};
  return {true, {}};
}

}  // namespace

ReviewDeckSeeder::ReviewDeckSeeder(QString account_id, QString sha256, BackendClient& client, QSettings& settings,
                                   Hooks hooks, QObject* parent)
    : QObject(parent),
      account_id_(std::move(account_id)),
      sha256_(std::move(sha256)),
      client_(client),
      settings_(settings),
      hooks_(std::move(hooks)) {
  pool_.setMaxThreadCount(1);
}

// Blocks until an import in progress ends, so the worker never outlives the pool or this object.
ReviewDeckSeeder::~ReviewDeckSeeder() { pool_.waitForDone(); }

void ReviewDeckSeeder::seed_if_needed(const QString& user_id) {
  if (account_id_.isEmpty() || sha256_.isEmpty() || !client_.configured()) return;
  if (user_id.compare(account_id_, Qt::CaseInsensitive) != 0) return;
  if (settings_.value(kReviewDeckSeededKeyPrefix + user_id, false).toBool()) return;
  // A launch brings an initial session and a refresh at once: one run.
  if (running_) return;
  running_ = user_id;
  client_.get_public_object(
      kReviewDeckBucket, kReviewDeckObject, [this, user_id](BackendResult result) { on_download(user_id, result); },
      ReplyLimits{.max_bytes = kMaxDeckBytes, .timeout_ms = 60'000});
}

void ReviewDeckSeeder::on_download(const QString& user_id, const BackendResult& result) {
  if (!result) {
    const BackendFailure& failure = result.error();
    if (failure.kind == BackendFailure::Kind::http) {
      if (hooks_.log_error)
        hooks_.log_error(QStringLiteral("%1download failed (HTTP %2)").arg(kLinePrefix).arg(failure.status),
                         kOnDownload);
    } else if (hooks_.log_error) {
      hooks_.log_error(kLinePrefix + QStringLiteral("seed failed: ") +
                           (failure.message.isEmpty() ? QStringLiteral("no answer") : failure.message),
                       kOnDownload);
    }
    return finish(user_id, false);
  }
  if (result->status != 200) {
    if (hooks_.log_error)
      hooks_.log_error(QStringLiteral("%1download failed (HTTP %2)").arg(kLinePrefix).arg(result->status), kOnDownload);
    return finish(user_id, false);
  }
  // Without the hook the id is compared with itself, so the import goes ahead.
  const QString current = hooks_.current_user ? hooks_.current_user() : user_id;
  if (current.compare(user_id, Qt::CaseInsensitive) != 0) {
    // Signed out (or someone else signed in) while it downloaded.
    if (hooks_.log_info)
      hooks_.log_info(kLinePrefix + QStringLiteral("the account left before the import; skipping seed"), kOnDownload);
    return finish(user_id, false);
  }
  import_file(user_id, result->body);
}

void ReviewDeckSeeder::import_file(const QString& user_id, const QByteArray& body) {
  // Fetched here and copied into the job, the shared pointer keeps the database object alive until
  // the import ends, even if its owner lets go meanwhile. A null one is reported by the worker as
  // unavailable.
  std::shared_ptr<facade::TravikDatabase> db = hooks_.core ? hooks_.core() : nullptr;
  auto post = post_.poster();
  // Digest and path are worked out before the job starts, so the worker reads no members of this
  // object.
  pool_.start([this, post, body, db, user_id, expected = sha256_, path = temporary_path()] {
    SeedOutcome outcome = check_and_import(body, expected, path, db, user_id.toStdString());
    post([this, outcome, user_id] {
      if (!outcome.seeded) {
        if (hooks_.log_error) hooks_.log_error(kLinePrefix + outcome.problem, kImportFile);
        return finish(user_id, false);
      }
      settings_.setValue(kReviewDeckSeededKeyPrefix + user_id, true);
      if (hooks_.log_info)
        hooks_.log_info(kLinePrefix + QStringLiteral("seeded review deck for <private>"), kImportFile);
      finish(user_id, true);
    });
  });
}

void ReviewDeckSeeder::finish(const QString& user_id, bool seeded) {
  // Cleared before the signal, so a slot may start the next seeding directly.
  running_.reset();
  emit finished(user_id, seeded);
}

QString ReviewDeckSeeder::temporary_path() const {
  const QString dir = hooks_.temp_dir.isEmpty() ? QDir::tempPath() : hooks_.temp_dir;
  // A fresh UUID per run keeps the name from colliding with a leftover file, which NewOnly would
  // refuse.
  return QDir(dir).filePath("review-skeletal-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                            ".apkg");
}

}  // namespace travik::app
