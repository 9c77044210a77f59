// What the sharing screens' Qt Quick tests work with, offered to QML as
// "fixtures": a share code and a ".travik" file that the core made from
// decks of another store, a copy of a fixture Anki package, a deck to share
// in the store the screens use, and a local starter-deck server on
// 127.0.0.1 whose answers the tests choose.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/facade/travik_database.h"
#include "tests/support/llm_test_server.h"
#include "tests/support/temp_dir.h"

namespace travik::features::sharing::test {

class SharingFixtures : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString shareCode MEMBER share_code_ CONSTANT)
  Q_PROPERTY(QString travikFile MEMBER travik_file_ CONSTANT)
  Q_PROPERTY(QString apkgFile MEMBER apkg_file_ CONSTANT)
  // An Anki package whose cards name pictures it leaves out: one holding
  // more than it declares, one declaring 2.5 GiB, one it lists but lacks.
  Q_PROPERTY(QString leftOutApkgFile MEMBER left_out_apkg_file_ CONSTANT)
  // A ".travik" file whose card "Lungs" names a picture the file lacks.
  Q_PROPERTY(QString leftOutTravikFile MEMBER left_out_travik_file_ CONSTANT)
  // The code of a deck named "Long" followed by 300 more letters.
  Q_PROPERTY(QString longNameShareCode MEMBER long_name_share_code_ CONSTANT)
  // A deck of the screens' store, with cards.
  Q_PROPERTY(QString shareDeckId MEMBER share_deck_id_ CONSTANT)
  // A deck of the screens' store whose share code is too long for a QR code.
  Q_PROPERTY(QString largeDeckId MEMBER large_deck_id_ CONSTANT)
  // Where the tests save pictures of the screens; empty: none are saved.
  Q_PROPERTY(QString shotsDir MEMBER shots_dir_ CONSTANT)

 public:
  // `store` is the store the screens import into.
  SharingFixtures(std::shared_ptr<facade::TravikDatabase> store, QObject* parent = nullptr);

  std::string server_url() const { return server_.base_url(); }

  // The names of the store's decks.
  Q_INVOKABLE QStringList deckNames() const;
  // The share code of the deck, as the core makes it.
  Q_INVOKABLE QString shareCodeOf(const QString& deck_id) const;
  // Queues the manifest and the fixture package for one starter-deck
  // install of "spanish"; with `right_digest` false the manifest names a
  // digest the package does not have.
  Q_INVOKABLE void serveStarterDeck(bool right_digest);
  // The pixel size of an image file (0 x 0 when it does not read).
  Q_INVOKABLE QSize imageSize(const QString& path) const;
  // Writes `text` into the file at `path` (beside the pictures).
  Q_INVOKABLE bool writeText(const QString& path, const QString& text) const;
  // A path for a file of this test run.
  Q_INVOKABLE QString scratchFile(const QString& name) const;
  // "lateServices" finds the store only after this call (a library that
  // opens while a sheet waits for it).
  Q_INVOKABLE void openLateLibrary() { late_library_open_ = true; }
  bool late_library_open() const { return late_library_open_; }
  // Starter-deck downloads left in the private temporary directory.
  Q_INVOKABLE int starterFilesLeft() const;

 private:
  std::shared_ptr<facade::TravikDatabase> store_;
  testing::TempDir files_;
  testing::LlmTestServer server_;
  QString share_code_;
  QString travik_file_;
  QString apkg_file_;
  QString long_name_share_code_;
  QString left_out_apkg_file_;
  QString left_out_travik_file_;
  QString share_deck_id_;
  QString large_deck_id_;
  QString shots_dir_;
  bool late_library_open_ = false;
};

}  // namespace travik::features::sharing::test
