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

// Whether Qt Quick's software renderer draws the windows: by this choice,
// or because the user asked for it through QT_QUICK_BACKEND.
bool draws_in_software(const SceneGraphChoice& choice, const EnvironmentLookup& environment);

// For a process whose windows are drawn in software: keeps Qt's OpenGL
// integration for X11 unloaded, unless the user chose one through
// QT_XCB_GL_INTEGRATION. Nothing there draws with OpenGL, yet Qt WebEngine
// makes an OpenGL context at start-up for web views to share with the
// window; without a GPU that loads Mesa's software rasteriser, its compiler
// and a thread per core (about 55 MB before the first frame). The web views
// composite in software either way. Call before the application object.
void leave_opengl_unloaded();

// Whether the machine has a DRM render node (/dev/dri/renderD*), the mark
// of a GPU that Qt Quick can draw with.
bool drm_render_node_exists(const QString& dri_dir = QStringLiteral("/dev/dri"));

}  // namespace travik::app
