/*
 * Holds the state of one card being written or edited and carries it between the editor's fields
 * and the store. load() fetches the note types, the tags and, for an edit, the card;
 * apply_loaded() puts them in place, and saving is refused until then. save() composes the fields
 * into a request, and finish_save() decides whether the sheet starts afresh, stays for a retry or
 * is done. Store work runs in tasks that hold copies, and their callbacks update the members.
 * Pins, dictionary lookups and pasted images hang on the same state.
 */
#include "card_editor_view_model.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <variant>

#include "app/ui/text/card_css.h"
#include "card_editor/logic/cloze_preview.h"
#include "card_editor/logic/dictionary_lookup.h"
#include "card_editor/logic/html_canonicalizer.h"
#include "card_editor/logic/markdown_field.h"
#include "card_editor/logic/drawable_picture.h"
#include "card_editor/logic/pasted_media.h"
#include "card_editor/logic/tag_rules.h"
#include "facade_card_editor_store.h"
#include "app/ui/text/core_text.h"

namespace travik::features::card_editor {
namespace logic = ::travik::card_editor;

namespace {

// The whole dictionary request, connection included, and its answer.
constexpr int kDictionaryTimeoutMs = 10'000;

using ui::q;
std::string s(const QString& text) { return text.toStdString(); }

std::vector<std::string> to_std(const QStringList& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& item : list) out.push_back(s(item));
  return out;
}

QStringList to_q(const std::vector<std::string>& list) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(list.size()));
  for (const auto& item : list) out.append(q(item));
  return out;
}

}  // namespace

// What one load brings back; `card` stays unset for a new card.
struct CardEditorViewModel::Loaded {
  EditorSetup setup;
  std::optional<StoredCard> card;
};

CardEditorViewModel::CardEditorViewModel(QObject* parent) : AsyncViewModel(parent), user_id_(app::kLocalUserId) {}

// `settings`, `dictionary` and `events` are borrowed and must outlive their use here; the store is
// shared. Without settings the pin map starts empty.
CardEditorViewModel::CardEditorViewModel(std::shared_ptr<CardEditorStore> store, EditorSettings* settings,
                                         DictionaryClient* dictionary, app::NotificationCenter* events, QString user_id,
                                         QThreadPool* pool, ClipboardPictureSource clipboard, QObject* parent)
    : AsyncViewModel(parent, pool),
      store_(std::move(store)),
      clipboard_(std::move(clipboard)),
      settings_(settings),
      dictionary_(dictionary),
      events_(events),
      user_id_(std::move(user_id)) {
  if (settings_) pins_ = logic::parse_pin_map(s(settings_->pin_map_json()));
}

CardEditorViewModel::~CardEditorViewModel() = default;

// Null services leave everything as it was. Otherwise the store, settings, dictionary, events and
// logger are replaced together, and the pins are read again from the new settings.
void CardEditorViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services) {
    store_ = std::make_shared<FacadeCardEditorStore>(services->core_source(), app::ai_config::route_of(services));
    own_settings_ = std::make_unique<QSettingsEditorSettings>(services->settings_file());
    // The rest of the class goes through the plain pointer, while the own_ member keeps its target
    // alive; replace the two together or the pointer dangles.
    settings_ = own_settings_.get();
    own_dictionary_ = std::make_unique<NetworkDictionaryClient>(kDictionaryTimeoutMs, logic::kMaxDictionaryAnswerBytes);
    dictionary_ = own_dictionary_.get();
    events_ = services->events();
    logger_ = services->logger();
    pins_ = logic::parse_pin_map(s(settings_->pin_map_json()));
    emit pinsChanged();
  }
}

QString CardEditorViewModel::user_id() const {
  // The signed-in user once the screen has its services; tests name one.
  return services() ? QString::fromStdString(services()->current_user_id()) : user_id_;
}

void CardEditorViewModel::set_deck_id(const QString& id) {
  if (deck_id_ == id) return;
  deck_id_ = id;
  emit deckIdChanged();
}

void CardEditorViewModel::set_card_id(const QString& id) {
  if (card_id_ == id) return;
  card_id_ = id;
  emit cardIdChanged();
  emit pinsChanged();
  emit canSaveChanged();
}

// ---- loading ---------------------------------------------------------------

void CardEditorViewModel::load() {
  // Without a store nothing is loaded, so loaded_ stays false on a new view model and can_save()
  // refuses.
  if (!store_) return;
  // The task gets its own share of the store and copies of the strings, so it reads no member
  // while the user goes on editing.
  const auto store = store_;
  const std::string user = s(user_id());
  const std::string card_id = s(card_id_);
  run_load<Loaded>(
      [store, user, card_id]() -> app::Outcome<Loaded> {
        Loaded loaded;
        // A failed setup does not fail the load: it becomes a line for the log and the lists stay
        // empty. A card that fails to load does fail it, since there would be nothing to edit.
        if (auto setup = store->load_setup(user))
          loaded.setup = std::move(*setup);
        else
          loaded.setup.failures.push_back("load_setup failed: " + setup.error());
        if (card_id.empty()) return loaded;
        auto card = store->load_card(card_id);
        if (!card) return std::unexpected(q(card.error()));
        loaded.card = std::move(*card);
        return loaded;
      },
      [this](Loaded& loaded) { apply_loaded(loaded); });
}

// A stored side as the rich-text editor takes it: an imported Markdown side
// becomes the HTML the card shows, so a save keeps its pictures. An
// occlusion card's document is never HTML.
std::string CardEditorViewModel::editable_field(const std::string& stored) const {
  if (is_occlusion_card()) return stored;
  return logic::field_for_rich_editor(stored);
}

void CardEditorViewModel::apply_loaded(Loaded& loaded) {
  // The sheet works without what failed; the log says why it is missing.
  if (logger_) {
    for (const auto& failure : loaded.setup.failures) logger_->error(q(failure), "CardEditorViewModel::load");
  }
  note_types_ = std::move(loaded.setup.note_types);
  available_tags_ = to_q(loaded.setup.tag_names);
  if (loaded.card) {
    // The CSS is stored inside the front. It is taken out here so that the body and the CSS are
    // edited apart; save() hands both to compose_card().
    const auto split = ui::extract_card_css(loaded.card->front);
    // Set before editable_field() is called below, which asks is_occlusion_card() and must get the
    // answer for the card now loading.
    card_type_ = q(loaded.card->card_type);
    front_ = q(editable_field(split.body));
    back_ = q(editable_field(loaded.card->back));
    card_css_ = q(split.css);
    card_css_expanded_ = !split.css.empty();
    tags_ = to_q(loaded.card->tags);
    // Kept as the store has them, apart from the edited tags_, so that a save can tell which tags
    // were removed.
    stored_tags_ = loaded.card->tags;
    emit tagsChanged();
    emit cardCssExpandedChanged();
  } else if (!note_types_.empty()) {
    // A new card starts as a basic card: the first basic type, so that an
    // imported cloze type listed first is not taken for a plain question.
    const auto basic = std::find_if(note_types_.begin(), note_types_.end(), [](const auto& t) { return !t.is_cloze; });
    // With nothing but cloze types in the list, the first of them is taken.
    selected_note_type_id_ = q(basic != note_types_.end() ? basic->id : note_types_.front().id);
  }
  loaded_ = true;
  // Has to follow the assignments above: hasUnsavedChanges() compares with this snapshot, and a
  // card just opened must not count as changed.
  mark_content_saved();
  emit setupChanged();
  emit loadedChanged();
  emit pinsChanged();
  content_changed();
}

// ---- note type and fields --------------------------------------------------

QVariantList CardEditorViewModel::note_types() const {
  QVariantList list;
  for (const auto& type : note_types_)
    list.append(QVariantMap{{"id", q(type.id)}, {"name", q(type.name)}, {"isCloze", type.is_cloze}});
  return list;
}

// Null when nothing is selected or the id is not in the list. The pointer leads into note_types_,
// so do not keep it across a load, which replaces that list.
const EditorNoteType* CardEditorViewModel::selected_note_type() const {
  if (selected_note_type_id_.isEmpty()) return nullptr;
  const auto it = std::find_if(note_types_.begin(), note_types_.end(),
                               [&](const auto& type) { return q(type.id) == selected_note_type_id_; });
  return it == note_types_.end() ? nullptr : &*it;
}

void CardEditorViewModel::select_note_type(const QString& id) {
  // An edited card keeps the shape it was opened in.
  if (selected_note_type_id_ == id || is_editing()) return;
  selected_note_type_id_ = id;
  // The values are keyed by the old type's field names, so they are dropped with it.
  field_values_.clear();
  emit pinsChanged();
  content_changed();
}

QStringList CardEditorViewModel::current_fields() const {
  const auto* type = selected_note_type();
  return type ? to_q(type->fields) : QStringList();
}

bool CardEditorViewModel::is_cloze_type() const {
  const auto* type = selected_note_type();
  return type && type->is_cloze;
}

void CardEditorViewModel::setFieldValue(const QString& field, const QString& text) {
  // A missing field also reads as empty text, so contains() is needed: setting "" on a field not
  // yet present still stores it.
  if (field_values_.value(field).toString() == text && field_values_.contains(field)) return;
  field_values_.insert(field, text);
  content_changed();
}

void CardEditorViewModel::set_front(const QString& text) {
  if (front_ == text) return;
  front_ = text;
  content_changed();
}

void CardEditorViewModel::set_back(const QString& text) {
  if (back_ == text) return;
  back_ = text;
  content_changed();
}

void CardEditorViewModel::set_card_type(const QString& type) {
  // An edited card keeps its own type: the store updates only its texts.
  if (card_type_ == type || is_editing()) return;
  card_type_ = type;
  content_changed();
}

void CardEditorViewModel::set_card_css(const QString& css) {
  if (card_css_ == css) return;
  card_css_ = css;
  content_changed();
}

void CardEditorViewModel::set_card_css_expanded(bool expanded) {
  if (card_css_expanded_ == expanded) return;
  card_css_expanded_ = expanded;
  emit cardCssExpandedChanged();
}

// The text that allows a save and feeds the cloze preview: the note type's first field, or front_
// when no type is selected or the type has no fields.
QString CardEditorViewModel::primary_text() const {
  const QStringList fields = current_fields();
  return fields.isEmpty() ? front_ : field_values_.value(fields.front()).toString();
}

QVariantList CardEditorViewModel::cloze_preview() const {
  QVariantList cards;
  for (const auto& card : logic::cloze_preview_cards(s(primary_text())))
    cards.append(QVariantMap{{"number", qint64(card.number)}, {"front", q(card.front)}});
  return cards;
}

void CardEditorViewModel::content_changed() {
  emit contentChanged();
  emit canSaveChanged();
}

// ---- tags and pins ---------------------------------------------------------

QStringList CardEditorViewModel::suggestionsFor(const QString& input) const {
  return to_q(logic::tag_suggestions(s(input), to_std(available_tags_), to_std(tags_)));
}

bool CardEditorViewModel::addTag(const QString& input) {
  const auto tag = logic::tag_to_add(s(input), to_std(tags_));
  if (!tag) return false;
  tags_.append(q(*tag));
  emit tagsChanged();
  return true;
}

void CardEditorViewModel::removeTag(const QString& tag) {
  if (tags_.removeAll(tag) > 0) emit tagsChanged();
}

// Pins are kept per note type, so the same field name can be pinned in one type and not in
// another. The name "tags" stands for the card's tags, as reset_after_rapid_add() shows.
bool CardEditorViewModel::isPinned(const QString& field) const {
  return logic::is_pinned(pins_, s(selected_note_type_id_), s(field));
}

void CardEditorViewModel::togglePin(const QString& field) {
  if (selected_note_type_id_.isEmpty()) return;
  logic::toggle_pin(pins_, s(selected_note_type_id_), s(field));
  // Written out at each toggle; without settings the pin lasts as long as this object.
  if (settings_) settings_->set_pin_map_json(q(logic::pin_map_json(pins_)));
  emit pinsChanged();
}

bool CardEditorViewModel::has_pinned_fields() const { return logic::has_pins(pins_, s(selected_note_type_id_)); }

// Follows the same test as keep_open in save(): "Add & Continue" is shown when pinned fields will
// keep the sheet open. Change the two together.
QString CardEditorViewModel::save_button_title() const {
  if (is_editing()) return "Save Changes";
  return has_pinned_fields() ? "Add & Continue" : "Add Card";
}

// ---- saving ----------------------------------------------------------------

bool CardEditorViewModel::can_save() const {
  // is_saving_ is part of the test so that a second press during a save does not send the card
  // twice.
  if (!loaded_ || is_saving_ || is_occlusion_card()) return false;
  return !primary_text().isEmpty();
}

void CardEditorViewModel::set_saving(bool saving) {
  if (is_saving_ == saving) return;
  is_saving_ = saving;
  emit isSavingChanged();
  emit canSaveChanged();
}

void CardEditorViewModel::save() {
  if (!can_save() || !store_) return;
  logic::CardDraft draft;
  draft.field_names = to_std(current_fields());
  // Values are passed by field name, next to the names in the type's order, since the map itself
  // does not keep that order.
  for (auto it = field_values_.cbegin(); it != field_values_.cend(); ++it)
    draft.field_values[s(it.key())] = s(it.value().toString());
  draft.front = s(front_);
  draft.back = s(back_);
  if (const auto* type = selected_note_type()) draft.cloze_note_type = type->is_cloze;
  draft.card_type = s(card_type_);
  draft.css = s(card_css_);

  // An edited card keeps its type, so a basic card cannot become the cloze
  // card its text reads as; with no back its answer would be empty.
  const bool cloze_by_text = logic::is_cloze_by_its_text(draft);
  if (cloze_by_text && is_editing()) {
    set_error(
        "This basic card has cloze deletions but no back. Fill in the back, or add the text as a new cloze card.");
    return;
  }
  const QString notice = cloze_by_text ? "Saved as a cloze card: the text has cloze deletions and no back." : QString();

  // For a new card stored_card_id_ is empty, which asks for a new card. After a save that stored
  // the card but not its tags it holds that card's id, so the retry is an update.
  CardSave request{s(user_id()),  s(is_editing() ? card_id_ : stored_card_id_),
                   s(deck_id_),   logic::compose_card(draft),
                   to_std(tags_), stored_tags_};
  // Decided before the task starts, so that pins toggled during the save do not change what the
  // button promised.
  const bool keep_open = !is_editing() && has_pinned_fields();
  const auto store = store_;
  // Set before the task starts and cleared on both ways out, in finish_save() and in the failure
  // callback; a way out that missed it would leave saving blocked.
  set_saving(true);
  run_action<CardSaveOutcome>(
      [store, request]() -> app::Outcome<CardSaveOutcome> {
        CardSaveOutcome outcome = store->save_card(request);
        // An empty id means that nothing was stored, which is a failure. An id together with an
        // error goes on to finish_save(), because the card exists and a retry must know its id.
        if (outcome.card_id.empty()) return std::unexpected(q(outcome.error.value_or("The card could not be saved.")));
        return outcome;
      },
      [this, keep_open, notice](CardSaveOutcome& outcome) { finish_save(outcome, keep_open, notice); },
      [this](const QString&) { set_saving(false); });
}

void CardEditorViewModel::finish_save(const CardSaveOutcome& outcome, bool keep_open, const QString& notice) {
  // Posted before the error is looked at: even when the tags failed, the card itself has changed.
  if (events_) events_->post(app::notification_name::cardMutated);
  if (outcome.error) {
    // The card is stored but not all of its tags: stay, and let a retry
    // update this card rather than add a second one.
    if (!is_editing()) stored_card_id_ = q(outcome.card_id);
    set_error("The card was saved, but its tags were not: " + q(*outcome.error));
    set_saving(false);
    // Leaves before mark_content_saved(), so the earlier snapshot stays the one that changes are
    // measured against.
    return;
  }
  stored_tags_ = to_std(tags_);
  // Forgotten after a full save; otherwise the next new card would overwrite this one.
  stored_card_id_.clear();
  save_notice_ = notice;
  if (!notice.isEmpty() && services() && services()->app_state()) services()->app_state()->showToast(notice, "info");
  // The reset comes before the snapshot, so that the pinned values left over are the new starting
  // point and do not count as unsaved changes.
  if (keep_open) reset_after_rapid_add();
  mark_content_saved();
  set_saving(false);
  // Sent last, when the fields, the snapshot and the saving flag are settled for whoever listens.
  emit saved(q(outcome.card_id), keep_open);
}

// Clears the sheet for the next card but keeps what is pinned. With "Front" pinned and "Back" not,
// {"Front": "a", "Back": "b"} becomes {"Front": "a"}. The note type, card type and CSS are left as
// they are.
void CardEditorViewModel::reset_after_rapid_add() {
  const std::string type_id = s(selected_note_type_id_);
  QVariantMap kept;
  for (auto it = field_values_.cbegin(); it != field_values_.cend(); ++it)
    if (logic::is_pinned(pins_, type_id, s(it.key()))) kept.insert(it.key(), it.value());
  field_values_ = kept;
  front_.clear();
  back_.clear();
  if (!logic::is_pinned(pins_, type_id, "tags")) tags_.clear();
  // Cleared even when pinned tags stay: the next card has no tags in the store yet, so there are
  // none to remove.
  stored_tags_.clear();
  emit tagsChanged();
  content_changed();
}

// ---- dictionary ------------------------------------------------------------

bool CardEditorViewModel::can_auto_define() const {
  const QStringList fields = current_fields();
  // Two fields are needed: the first gives the word, the second takes the definition.
  if (fields.size() < 2) return false;
  const std::string word = logic::dictionary_word(s(field_values_.value(fields.front()).toString()));
  return logic::can_offer_dictionary(word, static_cast<std::size_t>(fields.size()));
}

void CardEditorViewModel::set_defining(bool defining) {
  if (is_defining_ == defining) return;
  is_defining_ = defining;
  emit isDefiningChanged();
}

void CardEditorViewModel::autoDefine() {
  const QStringList fields = current_fields();
  if (fields.size() < 2 || !dictionary_ || !settings_) return;
  const QString second = fields.at(1);
  const std::string word = logic::dictionary_word(s(field_values_.value(fields.front()).toString()));
  const auto url = logic::dictionary_request_url(s(settings_->dictionary_base_url()), word);
  // Leaves before the defining flag is set, since no answer would come to clear it.
  if (!url) return;
  set_defining(true);
  // The answer can arrive after the editor is gone; the guarded pointer is then null and the
  // callback does nothing.
  QPointer<CardEditorViewModel> self(this);
  dictionary_->fetch(QUrl(q(*url), QUrl::StrictMode), [self, second](std::optional<QByteArray> body) {
    if (!self) return;
    if (body) {
      // The view covers the bytes of `body` without copying them, which works because `body`
      // outlives the call. An answer with no definition leaves the field as it was.
      if (const auto html = logic::dictionary_definition_html(std::string_view(body->constData(), body->size())))
        self->setFieldValue(second, q(*html));
    }
    // Reached with or without a usable answer, so a failed lookup does not leave the editor in its
    // defining state.
    self->set_defining(false);
  });
}

// Compares canonical forms, so that two spellings of the same markup do not count as a difference.
bool CardEditorViewModel::sameHtml(const QString& a, const QString& b) const {
  return logic::canonicalize_html(s(a)) == logic::canonicalize_html(s(b));
}

// ---- unsaved changes -------------------------------------------------------

QVariantMap CardEditorViewModel::typed_content() const {
  const auto canonical = [](const QString& html) { return q(logic::canonicalize_html(s(html))); };
  // An empty field counts as absent: a field the user only visited is unchanged.
  QVariantMap fields;
  for (auto it = field_values_.cbegin(); it != field_values_.cend(); ++it)
    if (const QString text = it.value().toString(); !text.isEmpty()) fields.insert(it.key(), canonical(text));
  // The HTML sides are compared in canonical form, but CSS and tags as they stand: a changed space
  // in the CSS or another order of tags counts as a change.
  return {{"fields", fields},
          {"front", canonical(front_)},
          {"back", canonical(back_)},
          {"css", card_css_},
          {"tags", tags_}};
}

// False until a load has finished, when there is no snapshot to compare with yet.
bool CardEditorViewModel::hasUnsavedChanges() const { return loaded_ && typed_content() != saved_content_; }

// ---- pasted images ---------------------------------------------------------

namespace {

// A picture the editor and the card page cannot draw is refused by its
// size, read from its header: it is never decoded (Qt would refuse to).
std::optional<QString> too_large_to_draw(const std::vector<unsigned char>& bytes) {
  QBuffer buffer;
  // The buffer need not be opened here: QImageReader opens a closed device for reading itself.
  buffer.setData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  const QSize size = QImageReader(&buffer).size();
  if (auto too_large = logic::too_large_to_draw(size.width(), size.height(), "The pasted image")) return q(*too_large);
  return std::nullopt;
}

}  // namespace

void CardEditorViewModel::storePastedImage(const QString& temp_id, const QString& data_url, const QString& extension) {
  // The largest pictures reach the page without their bytes; the clipboard
  // still holds them as they are.
  if (logic::paste_lost_its_bytes(s(data_url))) {
    // With no clipboard source, or no picture in it, control falls through to the check below,
    // which judges the data URL as it came.
    if (auto picture = clipboard_ ? clipboard_() : std::nullopt) {
      // The picture moves into the task, so copying and checking its bytes is left to the task
      // rather than done during this call.
      write_pasted_image(temp_id, [picture = std::move(*picture)]() -> app::Outcome<logic::PastedImage> {
        std::vector<unsigned char> bytes(picture.bytes.begin(), picture.bytes.end());
        if (auto too_large = too_large_to_draw(bytes)) return std::unexpected(*too_large);
        auto checked = logic::check_pasted_bytes(std::move(bytes), s(picture.extension));
        if (auto* refusal = std::get_if<logic::PastedImageRefusal>(&checked))
          return std::unexpected(q(refusal->message));
        return std::move(std::get<logic::PastedImage>(checked));
      });
      return;
    }
  }
  auto checked = logic::check_pasted_image(s(data_url), s(extension));
  if (auto* refusal = std::get_if<logic::PastedImageRefusal>(&checked)) {
    set_error(q(refusal->message));
    // The signal carries temp_id so that the page can tell which placeholder was refused;
    // set_error() alone would not say.
    emit pastedImageRefused(temp_id, q(refusal->message));
    return;
  }
  // Shared so that copying the callable copies a pointer and not the image bytes.
  auto image = std::make_shared<logic::PastedImage>(std::move(std::get<logic::PastedImage>(checked)));
  write_pasted_image(temp_id, [image]() -> app::Outcome<logic::PastedImage> {
    if (auto too_large = too_large_to_draw(image->bytes)) return std::unexpected(*too_large);
    // Moves the bytes out of the shared image, so this callable is good for one run.
    return std::move(*image);
  });
}

// Where both kinds of paste meet. `checked` runs inside the task, ahead of the store, so a refused
// image writes nothing; the outcome comes back as a stored or a refused signal with the same
// temp_id.
void CardEditorViewModel::write_pasted_image(const QString& temp_id,
                                             std::function<app::Outcome<logic::PastedImage>()> checked) {
  if (!store_) return;
  run_action<std::string>(
      [store = store_, checked = std::move(checked)]() -> app::Outcome<std::string> {
        auto image = checked();
        // A refusal is already worded for the user and passes unchanged; a store error gets a
        // lead-in below.
        if (!image) return std::unexpected(image.error());
        auto src = store->store_media(image->bytes, image->extension);
        if (!src) return std::unexpected("The image could not be saved: " + q(src.error()));
        return *src;
      },
      [this, temp_id](std::string& src) { emit pastedImageStored(temp_id, q(src)); },
      [this, temp_id](const QString& message) { emit pastedImageRefused(temp_id, message); });
}

}  // namespace travik::features::card_editor
