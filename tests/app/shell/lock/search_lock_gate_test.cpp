// Whether the desktop's search may list decks when no Travik runs: the
// files say whether a PIN is set, and an unreadable database counts as one.
#include "app/shell/lock/search_lock_gate.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "app/shell/lock_screen_view_model.h"
#include "core/facade/travik_database.h"

namespace travik::app {
namespace {

TEST(SearchLockGate, TheFilesTellWhetherAPinIsSet) {
  struct Case {
    const char* name;
    std::function<void(const QString& db, const QString& settings)> make;
    bool set;
  };
  // Builds a maker for a row. The inner lambda copies `configured` because it runs after this call
  // has returned, and the database object is destroyed when it ends, before the gate reads the
  // files.
  const auto with_state = [](bool configured) {
    return [configured](const QString& db, const QString&) {
      auto opened = facade::TravikDatabase::open(db.toStdString(), (db + ".media").toStdString());
      ASSERT_TRUE(opened.has_value());
      ASSERT_TRUE((*opened)->set_app_lock_state({configured, 0, 0}).has_value());
    };
  };
  const Case cases[] = {
      {"no database yet", [](const QString&, const QString&) {}, false},
      {"a database without a PIN", with_state(false), false},
      {"a database with a PIN", with_state(true), true},
      {"an earlier version's settings line",
       [](const QString&, const QString& settings) {
         // The temporary QSettings writes its value out when destroyed at the end of this
         // statement, so the file is there for the gate.
         QSettings(settings, QSettings::IniFormat).setValue(kPinConfiguredKey, true);
       },
       true},
      {"a database that is no database",
       [](const QString& db, const QString&) {
         QFile file(db);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write(QByteArray(4096, 'x'));
       },
       true},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh directory, so no file from an earlier row can decide the result.
    QTemporaryDir dir;
    const QString db = dir.filePath("travik.db");
    const QString settings = dir.filePath("settings.ini");
    // A failed ASSERT inside a maker leaves only the lambda, so the comparison below still runs.
    c.make(db, settings);
    EXPECT_EQ(app_lock_set_in_files(db, settings), c.set) << c.name;
  }
}

}  // namespace
}  // namespace travik::app
