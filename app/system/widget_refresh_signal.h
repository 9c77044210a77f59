// The session-bus signal that tells running widgets a new snapshot is there:
// "refresh" on interface com.brenmoorlabs.travik.widget.
#pragma once

namespace travik::system {

inline constexpr const char* kWidgetRefreshPath = "/com/brenmoorlabs/travik/widget";
inline constexpr const char* kWidgetRefreshInterface = "com.brenmoorlabs.travik.widget";
inline constexpr const char* kWidgetRefreshSignal = "refresh";

// Fire and forget; without a session bus nothing is sent.
void send_widget_refresh();

}  // namespace travik::system
