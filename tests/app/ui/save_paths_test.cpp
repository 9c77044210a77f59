#include "app/ui/controls/save_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace travik::ui {
namespace {

using Kind = SaveTarget::Kind;

// A save dialog's typed name, read as the desktop reads it, from a folder
// shown (`shown`) in a home (`home`) that holds an empty folder "out" and
// a folder "Lang".
TEST(SaveTarget, ATypedNameOrPathPointsWhereTheDesktopWouldSave) {
  QTemporaryDir root;
  const QString home = root.filePath("home");
  const QString shown = home + "/docs";
  ASSERT_TRUE(QDir().mkpath(shown));
  ASSERT_TRUE(QDir().mkpath(home + "/out"));
  ASSERT_TRUE(QDir().mkpath(shown + "/Lang"));
  const QString elsewhere = root.filePath("srv/out");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  struct Case {
    QString typed;
    Kind kind;
    QString path;
  };
  const Case cases[] = {
      {"caps", Kind::file, shown + "/caps.travik"},
      {"caps.travik", Kind::file, shown + "/caps.travik"},
      {"Spaß mit Verben.TRAVIK", Kind::file, shown + "/Spaß mit Verben.TRAVIK"},
      {elsewhere + "/caps.travik", Kind::file, elsewhere + "/caps.travik"},  // absolute: not inside the folder shown
      {"../out/caps", Kind::file, home + "/out/caps.travik"},
      {"Lang/verbs", Kind::file, shown + "/Lang/verbs.travik"},
      {"~/out/caps.travik", Kind::file, home + "/out/caps.travik"},
      {"~", Kind::folder, home},
      {"Lang", Kind::folder, shown + "/Lang"},  // a folder's name opens it
      {elsewhere, Kind::folder, elsewhere},
      {"..", Kind::folder, home},
      {"", Kind::problem, ""},
      {"   ", Kind::problem, ""},
      {"missing/caps.travik", Kind::problem, ""},
      {"new-folder/", Kind::problem, ""},
  };
  for (const auto& c : cases) {
    const SaveTarget target = resolve_save_target(shown, c.typed, "travik", home);
    EXPECT_EQ(target.kind, c.kind) << c.typed.toStdString();
    EXPECT_EQ(target.path, c.path) << c.typed.toStdString();
    EXPECT_EQ(target.problem.isEmpty(), c.kind != Kind::problem) << c.typed.toStdString();
  }
  EXPECT_EQ(resolve_save_target(shown, "missing/caps.travik", "travik", home).problem,
            "There is no folder " + shown + "/missing.");
  // Without a default extension the name stays as typed.
  EXPECT_EQ(resolve_save_target(shown, "notes", "", home).path, shown + "/notes");
}

}  // namespace
}  // namespace travik::ui
