// The starter decks the application carries: every subject has a package
// whose digest and size are the manifest's, which imports through the real
// facade as the card list's cards, and which the generator writes again
// byte for byte from the card lists.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>

#include "app/features/sharing/starter_deck_manifest.h"
#include "app/features/sharing/subject.h"
#include "app/starter_decks/starter_deck_catalogue.h"
#include "core/facade/travik_database.h"
#include "tests/support/temp_dir.h"

namespace travik::features::sharing {
namespace {

QString source_dir() {
  const QByteArray from_ctest = qgetenv("TRAVIK_SOURCE_DIR");
  return from_ctest.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(from_ctest);
}

QString card_list_path(std::string_view subject) {
  return source_dir() + "/app/starter_decks/cards/" + QString::fromUtf8(subject.data(), subject.size()) + ".tsv";
}

// The card list's fronts, read as a person reads the file: every line that
// is neither blank nor a "#" line is one card, its front before the tab.
std::vector<std::string> fronts_of(std::string_view subject) {
  std::ifstream in(card_list_path(subject).toStdString());
  std::vector<std::string> fronts;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with('#')) continue;
    fronts.push_back(line.substr(0, line.find('\t')));
  }
  return fronts;
}

QByteArray read_all(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString catalogue_file(const QString& name) { return starter_decks::starter_deck_catalogue_directory() + "/" + name; }

StarterDeckManifest carried_manifest() {
  auto manifest = parse_starter_deck_manifest(read_all(catalogue_file("manifest.json")).toStdString());
  EXPECT_TRUE(manifest) << (manifest ? "" : manifest.error());
  return manifest ? *manifest : StarterDeckManifest{};
}

TEST(StarterDeckCatalogueTest, EverySubjectsPackageMatchesTheManifestAndImportsItsCardList) {
  const StarterDeckManifest manifest = carried_manifest();
  ASSERT_EQ(manifest.decks.size(), kAllSubjects.size());
  for (SubjectId id : kAllSubjects) {
    const std::string subject(subject_raw_value(id));
    SCOPED_TRACE(subject);
    const auto entry = manifest.decks.find(subject);
    ASSERT_NE(entry, manifest.decks.end());
    const QByteArray package = read_all(catalogue_file(QString::fromStdString(subject) + ".apkg"));
    ASSERT_FALSE(package.isEmpty());
    EXPECT_EQ(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex().toStdString(),
              entry->second.sha256);
    EXPECT_EQ(package.size(), entry->second.size_bytes);

    const std::vector<std::string> fronts = fronts_of(subject);
    EXPECT_GE(fronts.size(), 50u);
    EXPECT_LE(fronts.size(), 200u);
    EXPECT_EQ(entry->second.card_count, static_cast<int64_t>(fronts.size()));

    // Each subject into a store of its own, as a first install would.
    testing::TempDir store_dir;
    const std::string path = store_dir.file(subject + ".apkg");
    std::ofstream(path, std::ios::binary).write(package.constData(), package.size());
    auto db = facade::TravikDatabase::open(store_dir.file("travik.sqlite"), store_dir.file("media"));
    ASSERT_TRUE(db);
    auto imported = (*db)->import_apkg(path, "local");
    ASSERT_TRUE(imported) << imported.error().display();
    EXPECT_EQ(imported->cards_imported, static_cast<int32_t>(fronts.size()));
    EXPECT_EQ(imported->cards_failed, 0);
    auto dashboard = (*db)->get_dashboard_data("local");
    ASSERT_TRUE(dashboard);
    ASSERT_EQ(dashboard->decks.size(), 1u);
    EXPECT_EQ(dashboard->decks[0].name, entry->second.display_name);
    auto cards = (*db)->get_deck_cards(dashboard->decks[0].id);
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->size(), fronts.size());
  }
}

TEST(StarterDeckCatalogueTest, TheGeneratorWritesTheCarriedBytesAgain) {
  QTemporaryDir out;
  QProcess generator;
  generator.start("python3", {source_dir() + "/app/starter_decks/generate_starter_decks.py", "--cards",
                              source_dir() + "/app/starter_decks/cards", "--out", out.path(), "--base-url",
                              "qrc:/travik/starter_decks"});
  ASSERT_TRUE(generator.waitForFinished(120'000));
  ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
  const QStringList written = QDir(out.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(written.size(), static_cast<qsizetype>(kAllSubjects.size() + 1));
  for (const QString& name : written) {
    EXPECT_EQ(read_all(out.filePath(name)), read_all(catalogue_file(name))) << name.toStdString();
  }
}

}  // namespace
}  // namespace travik::features::sharing
