// Which Qt Quick scene graph draws the window. Without a GPU, OpenGL runs
// through Mesa's software rasteriser, which starts slower and holds far more
// memory than Qt Quick's own software renderer; the design-system views draw
// correctly on both. A backend the user chose through Qt's variables wins.
#pragma once

#include <QString>
#include <functional>

namespace travik::app {

enum class SceneGraphBackend { qt_default, software };

struct SceneGraphChoice {
  SceneGraphBackend backend = SceneGraphBackend::qt_default;
  QString reason;  // one line for the log
};

// Reads an environment variable; empty when unset.
using EnvironmentLookup = std::function<QString(const char* name)>;

SceneGraphChoice choose_scene_graph_backend(bool render_node_exists, const EnvironmentLookup& environment);

// Whether the machine has a DRM render node (/dev/dri/renderD*), the mark
// of a GPU that Qt Quick can draw with.
bool drm_render_node_exists(const QString& dri_dir = QStringLiteral("/dev/dri"));

}  // namespace travik::app
