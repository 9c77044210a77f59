// A trigger set aside for the length of a bulk write: dropped inside the
// write's transaction and put back from its own stored text once the write
// has done the trigger's work in bulk. A rollback restores it with the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/sqlite.h"
#include "core/store/types/error.h"

namespace travik::packages {

class SetAsideTrigger {
 public:
  // Drops `name` (one of the schema's own trigger names) on `table`.
  // Without such a trigger nothing is set aside.
  static Result<SetAsideTrigger> begin(store::Connection conn, std::string_view name, std::string_view table);

  // Whether a trigger was set aside and is not yet back.
  bool active() const { return sql_.has_value(); }

  // Puts the trigger back; nothing when none is set aside.
  Status restore();

 private:
  SetAsideTrigger(store::Connection conn, std::optional<std::string> sql) : conn_(conn), sql_(std::move(sql)) {}

  store::Connection conn_;
  std::optional<std::string> sql_;
};

}  // namespace travik::packages
