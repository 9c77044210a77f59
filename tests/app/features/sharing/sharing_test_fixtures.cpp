/*
 * Builds once, in the constructor, the decks, share codes and package files that the QML tests
 * read as constant properties, and answers their small questions afterwards. What the tests import
 * is made in a second store that is gone when the constructor returns, so the store under test
 * starts without those decks; only the two decks to be shared are created in it. A facade call
 * that fails becomes an exception through must, so a half-built fixture does not reach a test. The
 * server answers from a queue, so serveStarterDeck has to run before the install that takes its
 * two answers.
 */
#include "tests/app/features/sharing/sharing_test_fixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "core/packages/share_code.h"
#include "tests/packages/io/zip_builder.h"
#include "tests/packages/services/anki_package_builder.h"

namespace travik::features::sharing::test {
namespace {

// sha256sum tests/fixtures/anki/ankihub-small.apkg
constexpr const char* kFixtureDigest = "a2fbf8f89f666ef25bc55448cbcefbbfeb6b39e35d5333c319071be9240d1424";

template <class T>
T must(facade::FfiResult<T> result, const char* what) {
  // `what` names the facade call, because the error's own text need not say which step of the
  // set-up failed.
  if (!result) throw std::runtime_error(std::string(what) + ": " + result.error().display());
  return std::move(*result);
}

std::string read_file(const std::filesystem::path& path) {
  // Binary mode keeps a package's bytes, and so its digest, unchanged. A file that does not open
  // gives an empty string, not an error.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string deck_with_cards(facade::TravikDatabase& db, const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& cards) {
  // The owner "local" is the one deckNames asks for, so decks made here in the screens' store show
  // up there.
  const auto deck = must(db.create_deck("local", name, ""), "create_deck");
  for (const auto& [front, back] : cards) must(db.create_card(deck.id, front, back, ""), "create_card");
  return deck.id;
}

// Three pictures its cards name are left out (the fourth comes in):
// heart.png holds 1 MiB but declares 3 bytes, scan.png declares 2.5 GiB,
// gone.png is listed without an entry.
std::string package_leaving_media_out() {
  // char(31) is the separator Anki puts between a note's fields, so note 1 has "fine" as its back.
  // Notes 2 and 3 name the same picture: five notes, four distinct pictures.
  const std::string notes = R"sql(
INSERT INTO notes VALUES (1, 1700, 'Plain <img src="ok.png">' || char(31) || 'fine', '');
INSERT INTO notes VALUES (2, 1700, 'Heart <img src="heart.png">' || char(31) || 'pumps', '');
INSERT INTO notes VALUES (3, 1700, 'Valve <img src="heart.png">' || char(31) || 'closes', '');
INSERT INTO notes VALUES (4, 1700, 'Scan <img src="scan.png">' || char(31) || 'big', '');
INSERT INTO notes VALUES (5, 1700, 'Gone <img src="gone.png">' || char(31) || 'absent', '');
)sql";
  // The "media" entry maps zip entry names to picture names: "1" is heart.png, and "3" is listed
  // although no entry "3" is built. 2684354560 is 2.5 * 2^30, more than a signed 32-bit number
  // holds, while that entry really contains one byte.
  return testing::build_zip(
      {testing::stored_entry("collection.anki2", testing::legacy_collection(notes)), testing::stored_entry("0", "ok"),
       testing::declaring(testing::deflated_zeros("1", 1 << 20), 3),
       testing::declaring(testing::stored_entry("2", "x"), 2684354560u),
       testing::stored_entry("media", R"({"0":"ok.png","1":"heart.png","2":"scan.png","3":"gone.png"})")});
}

}  // namespace

SharingFixtures::SharingFixtures(std::shared_ptr<facade::TravikDatabase> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {
  // The decks that are given away come from another person's store.
  auto source = must(facade::TravikDatabase::open(files_.file("source.sqlite"), files_.file("source-media")), "open");
  const std::string verbs =
      deck_with_cards(*source, "Verbs", {{"hablar", "to speak"}, {"comer", "to eat"}, {"vivir", "to live"}});
  share_code_ =
      QString::fromStdString(must(source->share_generate_code(verbs, true), "share_generate_code").share_code);
  // No store names a deck this long: the code is written directly.
  long_name_share_code_ = QString::fromStdString(
      packages::encode_share_code({"Long" + std::string(300, 'g'), "", {}}).value_or(std::string()));
  const std::string capitals = deck_with_cards(*source, "Capitals", {{"France", "Paris"}, {"Peru", "Lima"}});
  travik_file_ = QString::fromStdString(files_.file("Capitals.travik"));
  write_file(travik_file_.toStdString(), must(source->share_export_file(capitals, false), "share_export_file"));
  // The source's media folder lacks the lungs' picture: the file goes
  // without it.
  const std::string organs =
      deck_with_cards(*source, "Organs",
                      {{"Liver ![image](/media/liver.png)", "filters"}, {"Lungs ![image](/media/lungs.png)", "air"}});
  std::filesystem::create_directories(source->media_dir());
  // Written before the export below, so that this picture is there to be packed when the file is
  // made.
  write_file(source->media_dir() + "/liver.png", "liver picture");
  left_out_travik_file_ = QString::fromStdString(files_.file("Organs.travik"));
  write_file(left_out_travik_file_.toStdString(), must(source->share_export_file(organs, false), "share_export_file"));
  left_out_apkg_file_ = QString::fromStdString(files_.file("Anatomy.apkg"));
  write_file(left_out_apkg_file_.toStdString(), package_leaving_media_out());
  apkg_file_ = QString::fromStdString(files_.file("ankihub-small.apkg"));
  write_file(apkg_file_.toStdString(), read_file(testing::fixtures_dir() / "anki" / "ankihub-small.apkg"));
  share_deck_id_ = QString::fromStdString(
      deck_with_cards(*store_, "Spanish Basics", {{"hola", "hello"}, {"gracias", "thank you"}, {"adiós", "goodbye"}}));
  // Digits of a fixed pseudo-random sequence hardly compress: 200 cards of
  // 40 of them (about 3.3 bits each) make a code far beyond the 2,331
  // bytes a QR code holds.
  std::vector<std::pair<std::string, std::string>> noise;
  // The state runs on from card to card. Restarting it for each card would give 200 equal fronts,
  // which compress to almost nothing and would let the code fit a QR code after all.
  std::uint32_t state = 12345;
  for (int card = 0; card < 200; ++card) {
    std::string front;
    for (int i = 0; i < 40; ++i) {
      // Unsigned arithmetic wraps at 2^32, which the generator relies on. From 12345 the first
      // state is 3554416254; shifted right by 16 that is 54236, so the first digit is 6. The upper
      // bits are used because the low bits of such a generator repeat after short periods.
      state = state * 1103515245u + 12345u;
      front += static_cast<char>('0' + (state >> 16) % 10);
    }
    noise.emplace_back(front, "x");
  }
  large_deck_id_ = QString::fromStdString(deck_with_cards(*store_, "Phone Numbers", noise));
  shots_dir_ = qEnvironmentVariable("TRAVIK_SHOTS_DIR");
}

QStringList SharingFixtures::deckNames() const {
  QStringList names;
  // The loop refers to a member of the value must returns, which keeps the whole result alive
  // until the loop ends.
  for (const auto& deck : must(store_->get_dashboard_data("local"), "get_dashboard_data").decks) {
    names.append(QString::fromStdString(deck.name));
  }
  return names;
}

QString SharingFixtures::shareCodeOf(const QString& deck_id) const {
  return QString::fromStdString(
      must(store_->share_generate_code(deck_id.toStdString(), false), "share_generate_code").share_code);
}

void SharingFixtures::serveStarterDeck(bool right_digest) {
  // The URL is built from the running server's own address, since a deck on any other host or port
  // is refused before it is downloaded.
  const std::string url = server_.base_url() + "/storage/v1/object/public/starter-decks/spanish.apkg";
  const std::string digest = right_digest ? kFixtureDigest : std::string(64, 'f');
  server_.enqueue(testing::ScriptedReply::json(
      200, R"({"schema_version":1,"decks":{"spanish":{"url":")" + url + R"(","size_bytes":7645,"sha256":")" + digest +
               R"(","version":1,"card_count":12,"display_name":"Spanish"}}})"));
  // Queued second because the install asks for the manifest first. The package is the same for
  // either digest, so the failing case gets as far as the digest comparison.
  server_.enqueue(
      testing::ScriptedReply::text(200, read_file(testing::fixtures_dir() / "anki" / "ankihub-small.apkg")));
}

QSize SharingFixtures::imageSize(const QString& path) const { return QImage(path).size(); }

bool SharingFixtures::writeText(const QString& path, const QString& text) const {
  QFile file(path);
  // write counts bytes, not characters, so the comparison is with the UTF-8 size: "adiós" has 5
  // characters but 6 bytes.
  return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

QString SharingFixtures::scratchFile(const QString& name) const {
  return QString::fromStdString(files_.file(name.toStdString()));
}

int SharingFixtures::starterFilesLeft() const {
  // The directory name ends in the numeric user id, such as "travik-1000". If the directory does
  // not exist the list is empty and the count is 0.
  const QDir directory(QDir::tempPath() + "/travik-" + QString::number(::getuid()));
  return static_cast<int>(directory.entryList({"starter-deck-*"}, QDir::Files).size());
}

}  // namespace travik::features::sharing::test
