// The session-bus signal that tells running widgets a new snapshot is there:
// "refresh" on interface com.brenmoorlabs.travik.widget.
#pragma once

#include "widgets/shared/refresh_signal_names.h"

namespace travik::system {

using widgets::kWidgetRefreshInterface;
using widgets::kWidgetRefreshPath;
using widgets::kWidgetRefreshSignal;

// Fire and forget; without a session bus nothing is sent.
void send_widget_refresh();

}  // namespace travik::system
