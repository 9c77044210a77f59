// The session-bus signal the application sends after it wrote a new
// snapshot, and the running widgets listen for: "refresh" on interface
// com.brenmoorlabs.travik.widget.
#pragma once

namespace travik::widgets {

inline constexpr const char* kWidgetRefreshPath = "/com/brenmoorlabs/travik/widget";
inline constexpr const char* kWidgetRefreshInterface = "com.brenmoorlabs.travik.widget";
inline constexpr const char* kWidgetRefreshSignal = "refresh";

}  // namespace travik::widgets
