// The core reads of the explanation card picker; FacadeExplainPickerCore is
// the one over the application's facade, tests give a fake. Both calls may
// wait on the database: run them on a worker.
#pragma once

#include <QString>
#include <expected>
#include <functional>
#include <vector>

#include "app/shell/frame/app_services.h"

namespace travik::features::tutor {

struct PickerDeck {
  QString id;
  QString name;
  qint64 card_count = 0;
};

// One card as plain text: its sides with the markup stripped and trimmed.
struct PickerCard {
  QString id;
  QString deck_id;
  QString front;
  QString back;
  bool operator==(const PickerCard&) const = default;
};

class ExplainPickerCore {
 public:
  virtual ~ExplainPickerCore() = default;
  virtual bool available() = 0;
  // Every deck of the user; the failure as "Couldn't load decks: ...".
  virtual std::expected<std::vector<PickerDeck>, QString> load_decks(const std::string& user_id) = 0;
  // The deck's cards in order; the failure as "Couldn't load cards: ...".
  virtual std::expected<std::vector<PickerCard>, QString> load_cards(const std::string& deck_id) = 0;
};

class FacadeExplainPickerCore final : public ExplainPickerCore {
 public:
  explicit FacadeExplainPickerCore(app::CoreSource core) : core_(std::move(core)) {}
  bool available() override { return core_ && core_() != nullptr; }
  std::expected<std::vector<PickerDeck>, QString> load_decks(const std::string& user_id) override;
  std::expected<std::vector<PickerCard>, QString> load_cards(const std::string& deck_id) override;

 private:
  app::CoreSource core_;
};

}  // namespace travik::features::tutor
