/*
 * Builds a real database in a temporary folder and gives tests the means to fill it, change it and
 * read it back, plus a scripted model server and a memory reading. importStudyDeck comes first:
 * until it has opened the database, the card and review methods return an empty value, false or
 * -1. Failures come back as such values instead of exceptions thrown by this code, and the import
 * and card-adding steps also leave the core's message in last_error_. The explanation and chat
 * replies need no database; they share one server that serveExplanation creates.
 */
#include "study_fixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "app/ui/settings_file.h"
#include "app/ui/text/core_text.h"

namespace travik::features::review {

namespace {

using ui::q;

std::filesystem::path fixture_path(const QString& name) {
  return std::filesystem::path(TRAVIK_TEST_FIXTURES_DIR) / name.toStdString();
}

QString type_name(facade::FfiCardType type) {
  switch (type) {
    case facade::FfiCardType::Cloze: return "cloze";
    case facade::FfiCardType::ImageOcclusion: return "imageOcclusion";
    // Basic leaves the switch so that the function ends in a return for values outside the
    // enumerators too.
    case facade::FfiCardType::Basic: break;
  }
  return "basic";
}

}  // namespace

StudyFixture::StudyFixture() = default;
// Members are destroyed in reverse order of declaration, so the database handle is let go before
// the temporary folder it lies in.
StudyFixture::~StudyFixture() = default;

QString StudyFixture::importStudyDeck(const QStringList& packages) {
  // Lets go of the old database before the folder under it is replaced. A test that still holds
  // the pointer from database() keeps the old one alive.
  db_.reset();
  dir_ = std::make_unique<testing::TempDir>();
  std::filesystem::create_directories(dir_->path() / "media");
  auto opened = facade::TravikDatabase::open(dir_->file("travik.db"), (dir_->path() / "media").string());
  // The comma stores the message and then yields the empty string to return. Success does not
  // clear last_error_, so callers must judge by the empty id.
  if (!opened) return last_error_ = q(opened.error().display()), QString();
  db_ = *opened;
  for (const QString& package : packages) {
    const auto imported = db_->import_apkg(fixture_path(package).string(), "local");
    if (!imported) return last_error_ = package + ": " + q(imported.error().display()), QString();
  }
  const auto deck = db_->create_deck("local", "Study", "");
  if (!deck) return last_error_ = q(deck.error().display()), QString();
  // Read after the imports and the new deck, so the list holds both; the loop skips the new deck
  // by its id and moves the others' cards into it.
  const auto dashboard = db_->get_dashboard_data("local");
  if (!dashboard) return last_error_ = q(dashboard.error().display()), QString();
  for (const auto& other : dashboard->decks) {
    if (other.id == deck->id) continue;
    const auto cards = db_->get_deck_cards(other.id);
    if (!cards) return last_error_ = q(cards.error().display()), QString();
    std::vector<std::string> ids;
    for (const auto& card : *cards) ids.push_back(card.id);
    if (ids.empty()) continue;
    if (const auto moved = db_->bulk_move_cards(ids, deck->id); !moved) {
      return last_error_ = q(moved.error().display()), QString();
    }
  }
  return q(deck->id);
}

QString StudyFixture::addOcclusionCard(const QString& deckId) {
  if (!db_) return {};
  // The largest picture of the package.
  std::string picture;
  std::uintmax_t largest = 0;
  for (const auto& entry : std::filesystem::directory_iterator(db_->media_dir())) {
    // Starting from 0 with <= passes over empty files, and of two equally large pictures the first
    // one met is kept. The extension must be lower-case.
    if (entry.path().extension() != ".png" || entry.file_size() <= largest) continue;
    largest = entry.file_size();
    picture = entry.path().filename().string();
  }
  if (picture.empty()) return last_error_ = "no picture in the media folder", QString();
  // Front and back are the same JSON except for showAnswer. The sizes are fixed at 200 by 100
  // whatever the picture measures, and both regions fit inside: the second spans x 120 to 180 and
  // y 40 to 80.
  const auto side = [&](bool answer) {
    return R"({"imageSrc":"/media/)" + picture +
           R"(","imageWidth":200,"imageHeight":100,"activeRegion":0,"showAnswer":)" + (answer ? "true" : "false") +
           R"(,"header":"Which organ?","regions":[{"id":0,"x":20,"y":20,"width":80,"height":40,"label":"heart"},)"
           R"({"id":1,"x":120,"y":40,"width":60,"height":40,"label":"lung"}]})";
  };
  const auto card = db_->create_card(deckId.toStdString(), side(false), side(true), "image_occlusion");
  if (!card) return last_error_ = q(card.error().display()), QString();
  return q(card->id);
}

QString StudyFixture::addBasicCard(const QString& deckId, const QString& front, const QString& back) {
  return addCard(deckId, front, back, QString());
}

QString StudyFixture::addCard(const QString& deckId, const QString& front, const QString& back,
                              const QString& cardType) {
  if (!db_) return {};
  const auto card =
      db_->create_card(deckId.toStdString(), front.toStdString(), back.toStdString(), cardType.toStdString());
  if (!card) return last_error_ = q(card.error().display()), QString();
  return q(card->id);
}

bool StudyFixture::deleteCard(const QString& cardId) {
  return db_ && db_->delete_card(cardId.toStdString()).has_value();
}

bool StudyFixture::allowNewCardsPerDay(int count) {
  if (!db_) return false;
  // Reads the whole row and writes it back with one field changed, so the other preferences keep
  // their stored values.
  auto prefs = db_->get_preferences("local");
  if (!prefs) return false;
  prefs->new_cards_per_day = count;
  return db_->update_preferences("local", *prefs).has_value();
}

QVariantList StudyFixture::deckCards(const QString& deckId) const {
  QVariantList list;
  if (!db_) return list;
  const auto cards = db_->get_deck_cards(deckId.toStdString());
  if (!cards) return list;
  for (const auto& card : *cards) {
    list.append(
        QVariantMap{{"id", q(card.id)}, {"cardType", type_name(card.card_type)}, {"front", q(card.front_content)}});
  }
  return list;
}

int StudyFixture::reviewRows(const QString& cardId) const {
  if (!db_) return -1;
  const auto rows = db_->get_card_reviews(cardId.toStdString());
  // -1 stands for no database or a failed read, which keeps it apart from a card with 0 rows.
  return rows ? static_cast<int>(rows->size()) : -1;
}

int StudyFixture::deckReviewRows(const QString& deckId) const {
  int total = 0;
  for (const QVariant& card : deckCards(deckId)) total += reviewRows(card.toMap().value("id").toString());
  return total;
}

namespace {

// "VmRSS" (KiB) and the parent of a process, from /proc.
struct ProcessInfo {
  qint64 parent = 0;
  qint64 rss_kb = 0;
};

ProcessInfo process_info(const QString& pid) {
  QFile status("/proc/" + pid + "/status");
  ProcessInfo info;
  // A process can end between the listing of /proc and this read. The zeros returned then add
  // nothing to the total and end any climb through it.
  if (!status.open(QIODevice::ReadOnly)) return info;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("PPid:")) info.parent = line.mid(5).trimmed().toLongLong();
    // "VmRSS:   12345 kB" is cut to "12345 kB" and then to 12345. A process without this line
    // keeps 0.
    if (line.startsWith("VmRSS:")) info.rss_kb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
  }
  return info;
}

}  // namespace

// Takes one snapshot of all processes, then climbs from each towards its ancestors and counts it
// if this process is met. Resident pages shared between processes are counted once for each, so
// the sum can exceed the physical memory in use.
qint64 StudyFixture::memory_kb(bool with_helpers) const {
  std::map<qint64, ProcessInfo> processes;
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    // /proc also holds directories that are no processes; their names do not parse as numbers.
    if (number) processes[pid] = process_info(entry);
  }
  const qint64 self = getpid();
  qint64 total = 0;
  for (const auto& [pid, info] : processes) {
    // This process, its children and their children (the zygote's renderers).
    qint64 ancestor = pid;
    // Depth 0 tests the process itself, 1 its parent, 2 its grandparent. With self 100, helper 200
    // under it and renderer 300 under 200, the climb from 300 goes 300, 200, 100 and counts it.
    // Without helpers only depth 0 is tried. Pid 1 and the 0 of an unknown parent stop the climb.
    for (int depth = 0; depth < (with_helpers ? 3 : 1) && ancestor > 1; ++depth) {
      if (ancestor == self) {
        total += info.rss_kb;
        break;
      }
      const auto found = processes.find(ancestor);
      ancestor = found == processes.end() ? 0 : found->second.parent;
    }
  }
  return total;
}

void StudyFixture::serveExplanation(const QStringList& pieces) {
  // Created once and kept, so later calls queue further answers at the same address.
  if (!model_server_) model_server_ = std::make_unique<testing::LlmTestServer>();
  std::vector<std::string> lines;
  for (const QString& piece : pieces) {
    // The stream is one JSON object per line, each carrying one piece of the text with done still
    // false.
    const QJsonObject line{{"message", QJsonObject{{"role", "assistant"}, {"content", piece}}}, {"done", false}};
    lines.push_back(QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() + "\n");
  }
  // The closing line carries no text; its done flag marks the end of the answer.
  lines.push_back(R"({"message":{"role":"assistant","content":""},"done":true,"done_reason":"stop",)"
                  R"("prompt_eval_count":10,"eval_count":20})"
                  "\n");
  model_server_->enqueue(testing::ScriptedReply::stream(lines, "application/x-ndjson"));
  // The address is known only once the server exists. The values reach the file at the latest when
  // settings is destroyed at the end of this method.
  QSettings settings(travik::ui::standard_settings_file(), QSettings::IniFormat);
  settings.setValue("ai_base_url", QString::fromStdString(model_server_->base_url()));
  settings.setValue("ai_model", "test-model");
}

void StudyFixture::serveChatReply(const QString& text) {
  // Only queues a reply; the server and the settings that point to it come from serveExplanation,
  // so without that call nothing happens.
  if (!model_server_) return;
  model_server_->enqueue(
      testing::ScriptedReply::json(200, testing::ollama_reply(text.toStdString(), "test-model", "stop")));
}

int StudyFixture::studiedToday() const {
  if (!db_) return -1;
  const auto dashboard = db_->get_dashboard_data("local");
  return dashboard ? static_cast<int>(dashboard->studied_today) : -1;
}

}  // namespace travik::features::review
