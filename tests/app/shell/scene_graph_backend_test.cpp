// The scene graph choice: the software renderer exactly when there is no
// GPU and the user has not picked a backend.
#include "app/shell/scene_graph_backend.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace travik::app {
namespace {

TEST(SceneGraphBackend, SoftwareOnlyWithoutGpuAndWithoutTheUsersChoice) {
  struct Case {
    const char* name;
    bool render_node;
    QMap<QString, QString> environment;
    SceneGraphBackend expected;
  };
  // A variable that is set but empty counts as no choice, so the software renderer is still
  // picked. Either of the two backend variables with a value is enough to keep Qt's default, even
  // without a GPU.
  const Case cases[] = {
      {"no GPU", false, {}, SceneGraphBackend::software},
      {"GPU", true, {}, SceneGraphBackend::qt_default},
      {"no GPU, user picked a Quick backend", false, {{"QT_QUICK_BACKEND", "opengl"}}, SceneGraphBackend::qt_default},
      {"no GPU, user picked an RHI backend", false, {{"QSG_RHI_BACKEND", "opengl"}}, SceneGraphBackend::qt_default},
      {"no GPU, variable set but empty", false, {{"QT_QUICK_BACKEND", ""}}, SceneGraphBackend::software},
      {"no GPU, unrelated variable", false, {{"QT_QPA_PLATFORM", "xcb"}}, SceneGraphBackend::software},
  };
  for (const Case& c : cases) {
    // The lookup stands in for the process environment, so variables set on the test machine
    // cannot change the outcome. QMap gives an empty string for a name it does not hold, which
    // makes unset and empty look the same.
    const auto lookup = [&c](const char* name) { return c.environment.value(QString::fromLatin1(name)); };
    const SceneGraphChoice choice = choose_scene_graph_backend(c.render_node, lookup);
    EXPECT_EQ(choice.backend, c.expected) << c.name;
    EXPECT_FALSE(choice.reason.isEmpty()) << c.name;
  }
}

TEST(SceneGraphBackend, DrawsInSoftwareByItsOwnChoiceOrTheUsers) {
  struct Case {
    const char* name;
    SceneGraphBackend choice;
    const char* quick_backend;  // QT_QUICK_BACKEND
    bool expected;
  };
  // What the user asked for counts even when the application left the choice to Qt: both
  // "software" and "softwarecontext" mean drawing in software, "opengl" does not.
  const Case cases[] = {
      {"its own choice", SceneGraphBackend::software, "", true},
      {"Qt's default", SceneGraphBackend::qt_default, "", false},
      {"the user's software", SceneGraphBackend::qt_default, "software", true},
      {"the user's software context", SceneGraphBackend::qt_default, "softwarecontext", true},
      {"the user's OpenGL", SceneGraphBackend::qt_default, "opengl", false},
  };
  for (const Case& c : cases) {
    const auto lookup = [&c](const char* name) {
      return QString(name) == "QT_QUICK_BACKEND" ? QString(c.quick_backend) : QString();
    };
    // The choice is built by hand with an empty reason, since only its backend and the variable
    // decide the answer.
    EXPECT_EQ(draws_in_software(SceneGraphChoice{c.choice, {}}, lookup), c.expected) << c.name;
  }
}

TEST(SceneGraphBackend, TheUsersChoiceIsNamedInTheLog) {
  const auto lookup = [](const char* name) {
    return QString(name) == "QSG_RHI_BACKEND" ? QString("vulkan") : QString();
  };
  // There is no render node here, so without the variable the answer would be the software
  // renderer. The reason must give both the variable's name and its value.
  EXPECT_TRUE(choose_scene_graph_backend(false, lookup).reason.contains("QSG_RHI_BACKEND=vulkan"));
}

TEST(SceneGraphBackend, RenderNodeIsFoundByName) {
  // The folder is filled step by step: empty, then with card0, then with renderD128 beside it.
  // Ordinary files are enough because the name decides, not the kind of file. A folder that does
  // not exist counts as having no render node.
  QTemporaryDir dri;
  EXPECT_FALSE(drm_render_node_exists(dri.path()));
  QFile card(dri.filePath("card0"));
  ASSERT_TRUE(card.open(QIODevice::WriteOnly));
  EXPECT_FALSE(drm_render_node_exists(dri.path()));
  QFile node(dri.filePath("renderD128"));
  ASSERT_TRUE(node.open(QIODevice::WriteOnly));
  EXPECT_TRUE(drm_render_node_exists(dri.path()));
  EXPECT_FALSE(drm_render_node_exists(dri.filePath("missing")));
}

}  // namespace
}  // namespace travik::app
