// What the application tells the desktop around it: the widget snapshot and
// the deck index. The shell owns one and hands it to screens through
// AppServices::system().
#pragma once

#include "app/system/deck_search_index.h"
#include "app/system/widget_snapshot_writer.h"

namespace travik::system {

class SystemHooks {
 public:
  SystemHooks(WidgetSnapshotWriter writer, DeckSearchIndex index)
      : writer_(std::move(writer)), index_(std::move(index)) {}

  const WidgetSnapshotWriter& widget_writer() const { return writer_; }
  const DeckSearchIndex& deck_index() const { return index_; }

 private:
  WidgetSnapshotWriter writer_;
  DeckSearchIndex index_;
};

}  // namespace travik::system
