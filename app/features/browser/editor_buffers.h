// The editor panel's edit buffers, one set per card the user has opened.
// Opening another card keeps the unsaved edits of the one before: coming back
// to it shows them again. A card's buffers count as saved only once the save
// of exactly that content succeeded.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace travik::features::browser {

struct CardFaces {
  std::string front_body;  // the front without its CSS block
  std::string back;
  std::string css;
  bool operator==(const CardFaces&) const = default;
};

enum class FaceField { FrontBody, Back, Css };

// What one save sends: the joined front and the back, and the buffers it was
// made from (the baseline once it succeeds).
struct SaveRequest {
  std::string card_id;
  std::string front;
  std::string back;
  CardFaces sent;
};

class EditorBuffers {
 public:
  // Makes `card_id` the open card. Buffers with unsaved edits are kept; clean
  // ones are read afresh from the stored faces, which may have changed.
  void open(const std::string& card_id, const std::string& stored_front, const std::string& stored_back);
  // No card is open; every card's buffers stay.
  void close() { open_id_.reset(); }

  const std::optional<std::string>& open_card() const { return open_id_; }
  // The open card's buffers; none when no card is open.
  const CardFaces* current() const;
  void edit(FaceField field, const std::string& text);

  bool dirty(const std::string& card_id) const;
  bool current_dirty() const { return open_id_ && dirty(*open_id_); }
  // Cards other than the open one that hold unsaved edits, in id order.
  std::vector<std::string> other_unsaved() const;

  // The save of the open card's buffers; none when no card is open.
  std::optional<SaveRequest> save_request() const;
  // The save of `sent` for `card_id` succeeded: that content is the baseline.
  void save_succeeded(const std::string& card_id, const CardFaces& sent);
  // Drops the buffers of a card that no longer exists.
  void forget(const std::string& card_id);

 private:
  struct Entry {
    CardFaces edit;
    CardFaces baseline;
  };
  std::map<std::string, Entry> entries_;
  std::optional<std::string> open_id_;
};

}  // namespace travik::features::browser
