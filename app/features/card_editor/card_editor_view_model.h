// The add/edit card sheet: the note type and its fields (or the fixed Front
// and Back of a card without one), the per-card CSS, the tags, the pins of
// rapid adding, the cloze preview and the dictionary look-up; and the save,
// which stores the card and its tags and reports only what was stored.
//
// Editing opens the card as it is stored: its own card type, its front and
// back (the CSS block split off), its tags. It never guesses a note type for
// it, so no stored text is dropped by a field the sheet did not show.
// Image-occlusion cards are not edited here (`isOcclusionCard`): the sheet
// hands them to the occlusion editor.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "card_editor/logic/note_type_fields.h"
#include "card_editor/logic/pasted_media.h"
#include "card_editor_store.h"
#include "clipboard_picture.h"
#include "dictionary_client.h"
#include "editor_settings.h"

namespace travik::features::card_editor {

class CardEditorViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // Set once by the sheet before `load()`: the deck a new card goes to, and
  // the card to edit (empty for a new card).
  Q_PROPERTY(QString deckId READ deck_id WRITE set_deck_id NOTIFY deckIdChanged)
  Q_PROPERTY(QString cardId READ card_id WRITE set_card_id NOTIFY cardIdChanged)
  Q_PROPERTY(bool isEditing READ is_editing NOTIFY cardIdChanged)
  Q_PROPERTY(QString title READ title NOTIFY cardIdChanged)
  // True once the load finished; an edited card that could not be read
  // stays unloaded (and unsavable) with the error shown.
  Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

  // [{ id, name, isCloze }] of the user's note types, in the store's order.
  Q_PROPERTY(QVariantList noteTypes READ note_types NOTIFY setupChanged)
  Q_PROPERTY(QStringList availableTags READ available_tags NOTIFY setupChanged)
  Q_PROPERTY(QString selectedNoteTypeId READ selected_note_type_id WRITE select_note_type NOTIFY contentChanged)
  // Field names of the chosen note type; empty: the Front and Back blocks.
  Q_PROPERTY(QStringList currentFields READ current_fields NOTIFY contentChanged)
  Q_PROPERTY(bool isClozeType READ is_cloze_type NOTIFY contentChanged)
  Q_PROPERTY(QVariantMap fieldValues READ field_values NOTIFY contentChanged)
  Q_PROPERTY(QString front READ front WRITE set_front NOTIFY contentChanged)
  Q_PROPERTY(QString back READ back WRITE set_back NOTIFY contentChanged)
  // "basic", "cloze" or "image_occlusion".
  Q_PROPERTY(QString cardType READ card_type WRITE set_card_type NOTIFY contentChanged)
  Q_PROPERTY(bool isOcclusionCard READ is_occlusion_card NOTIFY contentChanged)
  Q_PROPERTY(QString cardCss READ card_css WRITE set_card_css NOTIFY contentChanged)
  Q_PROPERTY(bool cardCssExpanded READ card_css_expanded WRITE set_card_css_expanded NOTIFY cardCssExpandedChanged)
  // [{ number, front }] of the cards the cloze text makes.
  Q_PROPERTY(QVariantList clozePreview READ cloze_preview NOTIFY contentChanged)
  Q_PROPERTY(QStringList tags READ tags NOTIFY tagsChanged)
  Q_PROPERTY(bool hasPinnedFields READ has_pinned_fields NOTIFY pinsChanged)
  Q_PROPERTY(QString saveButtonTitle READ save_button_title NOTIFY pinsChanged)
  Q_PROPERTY(bool canSave READ can_save NOTIFY canSaveChanged)
  Q_PROPERTY(bool isSaving READ is_saving NOTIFY isSavingChanged)
  Q_PROPERTY(bool canAutoDefine READ can_auto_define NOTIFY contentChanged)
  Q_PROPERTY(bool isDefining READ is_defining NOTIFY isDefiningChanged)

 public:
  explicit CardEditorViewModel(QObject* parent = nullptr);
  // For tests: the store, the settings, the dictionary and the event bus
  // (all borrowed except the store), the user id in use and the clipboard.
  CardEditorViewModel(std::shared_ptr<CardEditorStore> store, EditorSettings* settings, DictionaryClient* dictionary,
                      app::NotificationCenter* events, QString user_id, QThreadPool* pool = nullptr,
                      ClipboardPictureSource clipboard = clipboard_picture, QObject* parent = nullptr);
  ~CardEditorViewModel() override;

  QString deck_id() const { return deck_id_; }
  void set_deck_id(const QString& id);
  QString card_id() const { return card_id_; }
  void set_card_id(const QString& id);
  bool is_editing() const { return !card_id_.isEmpty(); }
  // Where the setup's failed reads are logged (the application's log; none
  // in tests).
  void set_logger(app::TravikLogger* logger) { logger_ = logger; }
  QString title() const { return is_editing() ? "Edit Card" : "New Card"; }
  bool loaded() const { return loaded_; }

  QVariantList note_types() const;
  QStringList available_tags() const { return available_tags_; }
  QString selected_note_type_id() const { return selected_note_type_id_; }
  void select_note_type(const QString& id);
  QStringList current_fields() const;
  bool is_cloze_type() const;
  QVariantMap field_values() const { return field_values_; }
  QString front() const { return front_; }
  void set_front(const QString& text);
  QString back() const { return back_; }
  void set_back(const QString& text);
  QString card_type() const { return card_type_; }
  void set_card_type(const QString& type);
  bool is_occlusion_card() const { return card_type_ == "image_occlusion"; }
  QString card_css() const { return card_css_; }
  void set_card_css(const QString& css);
  bool card_css_expanded() const { return card_css_expanded_; }
  void set_card_css_expanded(bool expanded);
  // The text the cloze preview follows: the first field, or Front.
  QString primary_text() const;
  QVariantList cloze_preview() const;
  QStringList tags() const { return tags_; }
  bool has_pinned_fields() const;
  QString save_button_title() const;
  bool can_save() const;
  bool is_saving() const { return is_saving_; }
  bool can_auto_define() const;
  bool is_defining() const { return is_defining_; }
  // What the last successful save did beyond what was asked (a basic card
  // with a cloze text and no back stored as a cloze card), shown as a
  // toast; empty otherwise.
  QString save_notice() const { return save_notice_; }

  // Loads note types, tags and (when editing) the card.
  Q_INVOKABLE void load();
  Q_INVOKABLE void setFieldValue(const QString& field, const QString& text);
  Q_INVOKABLE bool isPinned(const QString& field) const;
  // Pins or unpins a field (or "tags") of the chosen note type and stores the pins.
  Q_INVOKABLE void togglePin(const QString& field);
  Q_INVOKABLE QStringList suggestionsFor(const QString& input) const;
  // Appends `input` trimmed; false (nothing changes) when that is empty or present.
  Q_INVOKABLE bool addTag(const QString& input);
  Q_INVOKABLE void removeTag(const QString& tag);
  // Stores the card and its tags. Success: "travik.cardMutated" is posted
  // and `saved` emitted. Failure: the content stays and `error` tells why.
  Q_INVOKABLE void save();
  // Fills the second field with the definition of the first field's word.
  Q_INVOKABLE void autoDefine();
  // Checks and writes an image pasted into a field; answers with
  // `pastedImageStored` only after the file is written, else `pastedImageRefused`.
  // A picture is measured from its header, never decoded, so every one too
  // large to draw says so with the limit; one that reached the page without
  // its bytes is taken from the clipboard as it is.
  Q_INVOKABLE void storePastedImage(const QString& temp_id, const QString& data_url, const QString& extension);
  // Whether two HTML texts are the same for a card (equal canonical forms).
  Q_INVOKABLE bool sameHtml(const QString& a, const QString& b) const;
  // Whether the fields, CSS or tags differ from what was loaded or last
  // saved (texts compared in canonical form), so closing would lose them.
  Q_INVOKABLE bool hasUnsavedChanges() const;

 signals:
  void deckIdChanged();
  void cardIdChanged();
  void loadedChanged();
  void setupChanged();
  void contentChanged();
  void cardCssExpandedChanged();
  void tagsChanged();
  void pinsChanged();
  void canSaveChanged();
  void isSavingChanged();
  void isDefiningChanged();
  // `keepOpen`: a rapid add, the sheet stays for the next card.
  void saved(const QString& cardId, bool keepOpen);
  void pastedImageStored(const QString& tempId, const QString& src);
  void pastedImageRefused(const QString& tempId, const QString& message);

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  struct Loaded;
  const EditorNoteType* selected_note_type() const;
  std::string editable_field(const std::string& stored) const;
  void apply_loaded(Loaded& loaded);
  void content_changed();
  void set_saving(bool saving);
  void set_defining(bool defining);
  void finish_save(const CardSaveOutcome& outcome, bool keep_open, const QString& notice);
  void reset_after_rapid_add();
  // What the user typed, as `hasUnsavedChanges` compares it.
  QVariantMap typed_content() const;
  void mark_content_saved() { saved_content_ = typed_content(); }
  QString user_id() const;
  // Writes the picture `checked` gives (on a worker, which may still refuse
  // it with the learner's text) and answers the page.
  void write_pasted_image(const QString& temp_id,
                          std::function<app::Outcome<::travik::card_editor::PastedImage>()> checked);

  std::shared_ptr<CardEditorStore> store_;
  ClipboardPictureSource clipboard_ = clipboard_picture;
  std::unique_ptr<EditorSettings> own_settings_;
  std::unique_ptr<DictionaryClient> own_dictionary_;
  EditorSettings* settings_ = nullptr;
  DictionaryClient* dictionary_ = nullptr;
  QPointer<app::NotificationCenter> events_;
  QPointer<app::TravikLogger> logger_;
  QString user_id_;

  QString deck_id_;
  QString card_id_;
  bool loaded_ = false;
  std::vector<EditorNoteType> note_types_;
  QStringList available_tags_;
  QString selected_note_type_id_;
  QVariantMap field_values_;
  QString front_;
  QString back_;
  QString card_type_ = "basic";
  QString card_css_;
  bool card_css_expanded_ = false;
  QStringList tags_;
  std::vector<std::string> stored_tags_;
  ::travik::card_editor::PinMap pins_;
  // A new card stored by a save whose tags then failed: the retry updates it.
  QString stored_card_id_;
  bool is_saving_ = false;
  bool is_defining_ = false;
  // typed_content() when loaded or last saved.
  QVariantMap saved_content_;
  QString save_notice_;
};

}  // namespace travik::features::card_editor
