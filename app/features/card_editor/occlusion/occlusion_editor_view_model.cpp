/*
 * Backs an editor in which labelled rectangles over an image become cards, one per rectangle. An
 * image comes in through stageImage or an existing card through openCard; both fill content_ and
 * regions_, which the region methods then edit in image coordinates and createCards turns into
 * card texts. File, store and detection work runs in background tasks that use copies of what they
 * need, and their completion callbacks update the members. The geometry methods at the end
 * translate between canvas and image coordinates.
 */
#include "occlusion_editor_view_model.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QUuid>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/features/card_editor/auto_detect_picture.h"
#include "app/features/card_editor/facade_card_editor_store.h"
#include "card_editor/logic/auto_detect.h"
#include "card_editor/logic/drawable_picture.h"
#include "core/store/types/bounded_json.h"

namespace travik::features::card_editor {
namespace logic = ::travik::card_editor;

namespace {

// The largest diagram file read (the card shows it at full size).
constexpr qint64 kMaxImageBytes = 30 * 1024 * 1024;
// This sheet's text for no open database ends with a full stop.
constexpr char kNoDatabase[] = "Database not available.";

// Decoded format -> stored extension; anything else is refused.
QString extension_for_format(const QByteArray& format) {
  // The format name comes from QImageReader, not from the file's name. An empty result is what
  // stageImage takes as a refusal.
  if (format == "png") return "png";
  if (format == "jpeg" || format == "jpg") return "jpg";
  if (format == "gif") return "gif";
  if (format == "webp") return "webp";
  if (format == "tiff" || format == "tif") return "tif";
  if (format == "bmp") return "bmp";
  return {};
}

QVariantMap rect_map(const logic::Rect& r) {
  return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

// A member's text, or "" when the member is absent or no string.
std::string string_member(const nlohmann::json& doc, const char* name) {
  const auto member = doc.find(name);
  return member != doc.end() && member->is_string() ? member->get<std::string>() : std::string();
}

// A key missing from the map reads as 0, since an invalid QVariant converts to 0.0.
logic::Rect rect_of(const QVariantMap& m) {
  return {m.value("x").toDouble(), m.value("y").toDouble(), m.value("width").toDouble(), m.value("height").toDouble()};
}

logic::Rect container(double width, double height) { return {0, 0, width, height}; }

}  // namespace

// Without a store, stageImage and createCards return at once and autoDetect reports that there is
// no database; adopt_services can supply one later.
OcclusionEditorViewModel::OcclusionEditorViewModel(QObject* parent) : AsyncViewModel(parent) {}

OcclusionEditorViewModel::OcclusionEditorViewModel(std::shared_ptr<CardEditorStore> store, QString media_dir,
                                                   app::NotificationCenter* events, QThreadPool* pool, QObject* parent)
    : AsyncViewModel(parent, pool), store_(std::move(store)), media_dir_(std::move(media_dir)), events_(events) {}

void OcclusionEditorViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  if (services) {
    store_ = std::make_shared<FacadeCardEditorStore>(services->core_source(), app::ai_config::route_of(services));
    events_ = services->events();
    logger_ = services->logger();
    // The media directory is read once, from the database open at this moment. With none open
    // media_dir_ keeps its value, and while that is empty image_url gives no URL.
    if (const auto db = services->core_source() ? services->core_source()() : nullptr)
      media_dir_ = QString::fromStdString(db->media_dir());
  }
}

void OcclusionEditorViewModel::set_deck_id(const QString& id) {
  if (deck_id_ == id) return;
  deck_id_ = id;
  emit deckIdChanged();
}

// ---- regions ---------------------------------------------------------------

QVariantList OcclusionEditorViewModel::regions() const {
  QVariantList list;
  for (const auto& region : regions_) {
    QVariantMap map = rect_map(region.rect);
    map.insert("id", region.id);
    map.insert("label", region.label);
    list.append(map);
  }
  return list;
}

// The pointer refers into regions_, so it must not be kept across anything that adds or removes a
// region.
OcclusionEditorViewModel::Region* OcclusionEditorViewModel::find(const QString& id) {
  const auto it = std::find_if(regions_.begin(), regions_.end(), [&](const Region& r) { return r.id == id; });
  return it == regions_.end() ? nullptr : &*it;
}

void OcclusionEditorViewModel::select_region(const QString& id) {
  if (selected_id_ == id) return;
  selected_id_ = id;
  emit selectionChanged();
}

QString OcclusionEditorViewModel::selected_label() const {
  for (const auto& region : regions_)
    if (region.id == selected_id_) return region.label;
  return {};
}

// Returns the new region's id, or an empty string when the region is refused; finish_detect counts
// its additions by that. Refused while editing a card because card_active_ is an index into
// regions_, and the list must keep its length and order.
QString OcclusionEditorViewModel::addRegion(double x, double y, double width, double height, const QString& label) {
  if (regions_locked() || is_editing_card()) return {};
  const auto clamped = logic::clamp_to_image({x, y, width, height}, image_size());
  if (!clamped) return {};
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  regions_.push_back({id, *clamped, label});
  // The region is in the list before it is selected, so a handler of selectionChanged can find it
  // by its id.
  emit regionsChanged();
  selected_id_.clear();
  select_region(id);
  return id;
}

// Unlike adding and deleting, moving or resizing is allowed while a card is edited, as it leaves
// the order of regions_ alone. A rectangle that cannot be clamped to the image changes nothing.
bool OcclusionEditorViewModel::updateRegion(const QString& id, double x, double y, double width, double height) {
  if (regions_locked()) return false;
  Region* region = find(id);
  const auto clamped = logic::clamp_to_image({x, y, width, height}, image_size());
  if (!region || !clamped) return false;
  region->rect = *clamped;
  emit regionsChanged();
  return true;
}

void OcclusionEditorViewModel::setLabel(const QString& id, const QString& label) {
  if (regions_locked()) return;
  Region* region = find(id);
  if (!region || region->label == label) return;
  region->label = label;
  emit regionsChanged();
  // selected_label is looked up in the region, so it changes here although the selected id does
  // not.
  if (id == selected_id_) emit selectionChanged();
}

void OcclusionEditorViewModel::deleteRegion(const QString& id) {
  if (regions_locked() || is_editing_card()) return;
  const auto removed = std::erase_if(regions_, [&](const Region& r) { return r.id == id; });
  if (removed == 0) return;
  emit regionsChanged();
  // Dropped after the removal so that the selection does not name a region that is gone.
  if (selected_id_ == id) select_region({});
}

// Removes the regions but keeps the staged image, and also clears the error and notice texts.
void OcclusionEditorViewModel::clearRegions() {
  if (regions_locked() || is_editing_card()) return;
  regions_.clear();
  emit regionsChanged();
  select_region({});
  set_error({});
  set_notice({});
}

QString OcclusionEditorViewModel::create_button_title() const {
  if (is_editing_card()) return "Save Changes";
  // The minimum keeps the unsigned subtraction from wrapping when more cards were made than
  // regions remain. Five regions with two cards made give "Create 3 cards".
  const std::size_t remaining = regions_.size() - std::min(created_count(), regions_.size());
  return remaining == 1 ? "Create 1 card" : QString("Create %1 cards").arg(remaining);
}

QString OcclusionEditorViewModel::region_count_text() const {
  if (regions_.empty()) return "No regions yet";
  return regions_.size() == 1 ? "1 region" : QString("%1 regions").arg(regions_.size());
}

// ---- the image -------------------------------------------------------------

QUrl OcclusionEditorViewModel::image_url() const {
  const QString src = image_src();
  // "/media/" is 7 characters long, so mid(7) leaves the name to look up in media_dir_:
  // "/media/a.png" becomes "a.png" there. Any other source yields an empty URL.
  if (!src.startsWith("/media/") || media_dir_.isEmpty()) return {};
  return QUrl::fromLocalFile(QDir(media_dir_).filePath(src.mid(7)));
}

void OcclusionEditorViewModel::stageImage(const QUrl& file) {
  if (regions_locked() || is_editing_card() || !store_) return;
  // Reading up to 30 MB and probing it happen on the worker, with the save.
  struct Staged {
    // Shared so that autoDetect can use the file's bytes later without copying them or reading the
    // file again.
    std::shared_ptr<QByteArray> bytes;
    std::string src;
    QSize size;
  };
  run_action<Staged>(
      [store = store_, path = file.toLocalFile()]() -> app::Outcome<Staged> {
        const auto refused = [](const QString& text) { return app::Outcome<Staged>(std::unexpected(text)); };
        const QString too_large = QStringLiteral("That image is too large (at most 30 MB).");
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly)) return refused("Could not read the image: " + input.errorString());
        if (input.size() > kMaxImageBytes) return refused(too_large);
        // Asks for one byte over the limit, so that a file which grew after the size check, or
        // reports no true size, is still caught below.
        auto bytes = std::make_shared<QByteArray>(input.read(kMaxImageBytes + 1));
        if (bytes->size() > kMaxImageBytes) return refused(too_large);
        QBuffer buffer(bytes.get());
        QImageReader reader(&buffer);
        // The buffer has no file name, so the format is found from the content; a PNG named
        // "a.jpg" is stored as png.
        const QString extension = extension_for_format(reader.format().toLower());
        if (extension.isEmpty()) return refused(QStringLiteral("Choose a PNG, JPEG, GIF, WebP, TIFF or BMP image."));
        // The size normally comes from the header. The picture is decoded only when its format
        // cannot tell the size that way, and a failed decode gives 0 by 0, which the next check
        // refuses.
        const QSize size = reader.size().isValid() ? reader.size() : reader.read().size();
        if (size.width() <= 0 || size.height() <= 0) return refused(QStringLiteral("Could not decode this image."));
        // Refused before it is copied: the canvas would stay blank.
        if (auto too_large = logic::too_large_to_draw(size.width(), size.height(), "That image"))
          return refused(QString::fromStdString(*too_large));
        const std::vector<unsigned char> data(bytes->begin(), bytes->end());
        auto src = store->store_media(data, extension.toStdString());
        if (!src) return std::unexpected("Could not save the image: " + QString::fromStdString(src.error()));
        return Staged{bytes, *src, size};
      },
      [this](Staged& staged) {
        cancelAutoDetect();  // its boxes belong to the image before
        // The editor's state changes only in this callback, which needs a stored image, so a
        // refused file leaves the image and regions before it in place.
        staged_bytes_ = staged.bytes;
        set_notice({});
        content_.image_src = staged.src;
        content_.image_width = staged.size.width();
        content_.image_height = staged.size.height();
        // The rectangles are in the old image's coordinates and mean nothing on the new one.
        regions_.clear();
        select_region({});
        emit imageChanged();
        emit regionsChanged();
      });
}

// Loads a card's front document into the editor. Everything is validated before the first member
// is assigned, so a return of false leaves the editor as it was.
bool OcclusionEditorViewModel::openCard(const QString& card_id, const QString& front) {
  const std::string text = front.toStdString();
  if (text.size() > logic::kMaxProposalBytes) return false;
  // Card content may come from a shared deck: a document nesting too deep
  // is refused before it is parsed (writing its boxes back out recurses).
  const auto doc = parse_bounded_json_or_discarded(text);
  // Text that did not parse, or was refused for its nesting, fails here as well, as it is no
  // object.
  if (!doc.is_object()) return false;
  // `regions` is only checked for presence here; its shape is judged by decode_occlusion_regions,
  // which takes text, hence the dump below.
  const auto src = doc.find("imageSrc");
  const auto width = doc.find("imageWidth");
  const auto height = doc.find("imageHeight");
  const auto list = doc.find("regions");
  const auto active = doc.find("activeRegion");
  if (src == doc.end() || !src->is_string() || width == doc.end() || !width->is_number() || height == doc.end() ||
      !height->is_number() || list == doc.end() || active == doc.end() || !active->is_number())
    return false;
  const auto decoded =
      logic::decode_occlusion_regions(list->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  // A fraction is cut off and the range is tested while the value is still a double, as converting
  // an out-of-range double to an integer is undefined. With three regions, 2.7 selects index 2 and
  // 3 is refused.
  const double index = std::trunc(active->get<double>());
  if (!decoded || decoded->empty() || index < 0 || index >= static_cast<double>(decoded->size())) return false;

  content_.image_src = src->get<std::string>();
  content_.image_width = width->get<double>();
  content_.image_height = height->get<double>();
  // The regions get fresh ids, which serve this editor alone and are not written back by
  // card_content.
  regions_.clear();
  for (const auto& region : *decoded)
    regions_.push_back({QUuid::createUuid().toString(QUuid::WithoutBraces),
                        {region.x, region.y, region.width, region.height},
                        QString::fromStdString(region.label.value_or(""))});
  // A non-empty card_id_ makes createCards save this card instead of creating new ones.
  card_id_ = card_id;
  // Index of the region this card is about. It picks the one pair that createCards saves, so it
  // must keep pointing at the same entry of regions_.
  card_active_ = static_cast<std::size_t>(index);
  // Kept so that saving passes the card's header and footer on to the new texts rather than
  // dropping them.
  card_header_ = string_member(doc, "header");
  card_footer_ = string_member(doc, "footer");
  emit imageChanged();
  emit regionsChanged();
  // In bounds: the index was checked against the decoded list, from which regions_ was filled one
  // for one.
  select_region(regions_[card_active_].id);
  return true;
}

// ---- creating cards --------------------------------------------------------

logic::OcclusionCardContent OcclusionEditorViewModel::card_content() const {
  // content_ supplies the image fields; the regions are rebuilt from regions_, which is the list
  // the user edits.
  logic::OcclusionCardContent content = content_;
  content.regions.clear();
  for (const auto& region : regions_)
    content.regions.push_back(
        {region.rect.x, region.rect.y, region.rect.width, region.rect.height, region.label.toStdString()});
  return content;
}

void OcclusionEditorViewModel::set_saving(bool saving) {
  if (is_saving_ == saving) return;
  is_saving_ = saving;
  emit isSavingChanged();
}

// Creates one card per region, or saves the single card being edited. The pairs are built from all
// regions in both cases, and first and last choose which of them are written.
void OcclusionEditorViewModel::createCards() {
  if (is_saving_ || !store_) return;
  if (regions_.empty()) return set_error("Draw at least one region before creating cards.");
  if (content_.image_src.empty() || !logic::is_positive(image_size())) return set_error("No image is staged.");

  const auto pairs = logic::occlusion_card_pairs(card_content(), card_header_, card_footer_);
  const auto store = store_;
  const std::string deck = deck_id_.toStdString();
  const std::string card_id = card_id_.toStdString();
  const std::string type(logic::kImageOcclusionCardType);
  // A retry goes on after the cards already made: if the third of five failed, two exist and the
  // next run starts at pairs[2]. This relies on regions_ keeping its order between the attempts.
  std::size_t first = created_count();
  std::size_t last = pairs.size();
  if (!card_id.empty()) {
    // An edited card covers one region, so just its own pair is written, though its texts are
    // built from the whole list.
    first = card_active_;
    last = card_active_ + 1;
  }
  // Set before the task starts, so a second call returns at the top instead of creating the same
  // cards twice.
  set_saving(true);
  run_action<CreateResult>(
      [store, pairs, deck, card_id, type, first, last]() -> app::Outcome<CreateResult> {
        // A store error travels inside the result, not as a failed Outcome, so the ids of cards
        // made before it still reach finish_create.
        CreateResult result;
        for (std::size_t i = first; i < last; ++i) {
          const logic::CardTexts texts{pairs[i].first, pairs[i].second, type};
          if (card_id.empty()) {
            auto made = store->create_card(deck, texts);
            if (!made)
              result.error = QString::fromStdString(made.error());
            else
              result.ids.append(QString::fromStdString(*made));
          } else if (auto error = store->save_card({"", card_id, deck, texts, {}, {}}).error) {
            result.error = QString::fromStdString(*error);
          }
          // Stopping at the first error keeps the made cards a gapless run from the start of the
          // list, which the resume by created_count needs.
          if (result.error) break;
        }
        return result;
      },
      [this, total = pairs.size()](CreateResult& result) { finish_create(result, total); },
      [this](const QString&) { set_saving(false); });
}

void OcclusionEditorViewModel::finish_create(const CreateResult& result, std::size_t total) {
  // Counts this run alone: a retry that fails at once is treated as nothing made, even if an
  // earlier attempt made cards.
  const bool any = is_editing_card() ? !result.error : !result.ids.isEmpty();
  // Appended before the signals and the message below, which depend on the number of cards made.
  if (!is_editing_card()) created_ids_ += result.ids;
  if (any && events_) events_->post(app::notification_name::cardMutated);
  set_saving(false);
  // The rectangles are unchanged, but create_button_title depends on the cards made so far.
  emit regionsChanged();
  if (result.error) {
    const QString made =
        is_editing_card() ? QString() : QString(" (%1 of %2 cards created)").arg(created_count()).arg(total);
    set_error("Couldn't create occlusion cards: " + *result.error + made);
    // The cards made before the failure are the outcome; the error stays
    // for the owner to tell. Nothing made: the editor stays for a retry.
    if (!any) return;
  }
  // After a partial failure this is still reached: with two of five cards made, the error says so
  // and finished carries 2. The number covers earlier attempts too.
  emit finished(is_editing_card() ? 1 : static_cast<int>(created_count()));
}

// ---- auto-detect -----------------------------------------------------------

void OcclusionEditorViewModel::set_detecting(bool detecting) {
  if (is_detecting_ == detecting) return;
  is_detecting_ = detecting;
  emit isDetectingChanged();
}

void OcclusionEditorViewModel::set_notice(const QString& notice) {
  if (notice_ == notice) return;
  notice_ = notice;
  emit noticeChanged();
}

void OcclusionEditorViewModel::autoDetect() {
  if (is_detecting_ || regions_locked() || is_editing_card()) return;
  // Detection works on the original file bytes, which stageImage keeps; an image known by its path
  // alone is not enough.
  if (!staged_bytes_ || content_.image_src.empty() || !logic::is_positive(image_size()))
    return set_error("No image is staged.");
  if (!store_) return set_error(kNoDatabase);
  set_detecting(true);
  set_error({});
  set_notice({});

  // The task holds its own references and sizes, so staging another image cannot change or free
  // what it is reading.
  const auto store = store_;
  const auto bytes = staged_bytes_;
  const double width = content_.image_width;
  const double height = content_.image_height;
  // Dropped when cancelled, or when another image was staged.
  run_load<DetectResult>(
      detect_load_,
      [store, bytes, width, height]() -> app::Outcome<DetectResult> {
        // The result has three parts: the proposals, an error shown to the user as it stands, and
        // a failure that finish_detect logs and replaces with a general notice.
        const auto picture = auto_detect_picture_base64(*bytes);
        if (!picture) return DetectResult{{}, "Couldn't prepare the image for auto-detect.", {}};
        if (static_cast<std::size_t>(picture->size()) > logic::kMaxAutoDetectBase64)
          return DetectResult{
              {}, "That image is too large for auto-detect. Try a smaller image, or draw the regions manually.", {}};
        const auto answer = store->propose_occlusion_regions(picture->toStdString(), width, height);
        if (!answer && answer.error().no_database) return DetectResult{{}, kNoDatabase, {}};
        if (!answer) return DetectResult{{}, {}, QString::fromStdString(answer.error().text)};
        // The core writes the answer itself: one that does not read is a
        // failure, not an image without regions.
        auto proposals = logic::decode_occlusion_regions(*answer);
        if (!proposals) return DetectResult{{}, {}, "the answer is not a list of regions"};
        return DetectResult{std::move(*proposals), {}, {}};
      },
      [this](DetectResult& result) { finish_detect(result); });
}

void OcclusionEditorViewModel::finish_detect(const DetectResult& result) {
  // Reset ahead of the early returns below, so that every outcome allows another detection.
  set_detecting(false);
  if (!result.error.isEmpty()) return set_error(result.error);
  if (!result.failure.isEmpty()) {
    if (logger_)
      logger_->info("[Occlusion] auto-detect failed: " + result.failure, "OcclusionEditorViewModel::autoDetect");
    return set_notice("Auto-detect didn't work — draw the regions manually.");
  }
  // An answer without boxes is a normal outcome and gets its own notice, unlike boxes that all
  // prove unusable further down.
  if (result.proposals.empty()) return set_notice("No regions detected — draw them manually.");
  int added = 0;
  // Proposals are added to the regions already drawn, not put in their place. addRegion may still
  // refuse a box, so its result is what counts, and the last box accepted ends up selected.
  for (const auto& box : logic::usable_proposals(result.proposals, image_size()))
    if (!addRegion(box.rect.x, box.rect.y, box.rect.width, box.rect.height, QString::fromStdString(box.label))
             .isEmpty())
      ++added;
  if (added == 0) set_notice("No usable regions detected — draw them manually.");
}

void OcclusionEditorViewModel::cancelAutoDetect() {
  if (!is_detecting_) return;
  // The superseded result is dropped, so finish_detect will not run for it and the flag has to be
  // reset here.
  supersede(detect_load_);
  set_detecting(false);
}

// ---- canvas geometry -------------------------------------------------------

QVariantMap OcclusionEditorViewModel::fittedImageRect(double width, double height) const {
  return rect_map(logic::fitted_image_rect(container(width, height), image_size()));
}

// Maps a region from image to canvas coordinates, with the canvas taken as starting at 0,0;
// imagePoint goes the other way for a single point.
QVariantMap OcclusionEditorViewModel::viewRect(const QVariantMap& region, double width, double height) const {
  return rect_map(logic::view_rect(rect_of(region), container(width, height), image_size()));
}

QVariantMap OcclusionEditorViewModel::imagePoint(double x, double y, double width, double height) const {
  const auto point = logic::image_point({x, y}, container(width, height), image_size());
  return {{"x", point.x}, {"y", point.y}};
}

// The image size plays no part here: the handle is placed from the box and the canvas alone.
QVariantMap OcclusionEditorViewModel::handleOrigin(const QVariantMap& box, double width, double height) const {
  const auto point = logic::handle_origin(rect_of(box), container(width, height));
  return {{"x", point.x}, {"y", point.y}};
}

// The stored rectangle is projected onto the canvas first, because the pointer position x, y is in
// canvas coordinates. The box's top-left corner and the pointer then give the new image rectangle,
// and updateRegion applies the lock and the clamping.
bool OcclusionEditorViewModel::resizeSelected(double x, double y, double width, double height) {
  Region* region = find(selected_id_);
  // Also covers no selection, as no region has an empty id.
  if (!region) return false;
  const auto box = logic::view_rect(region->rect, container(width, height), image_size());
  const auto rect = logic::resized_image_rect({box.x, box.y}, {x, y}, container(width, height), image_size());
  return updateRegion(selected_id_, rect.x, rect.y, rect.width, rect.height);
}

QString OcclusionEditorViewModel::finishDraw(double x0, double y0, double x1, double y1, double width, double height) {
  // Measured on the canvas before conversion, so the shortest accepted drag feels the same at any
  // image scale. A drag from 10,10 to 13,14 has length 5.
  if (std::hypot(x1 - x0, y1 - y0) < logic::kMinDrawDragPoints) return {};
  const auto a = logic::image_point({x0, y0}, container(width, height), image_size());
  const auto b = logic::image_point({x1, y1}, container(width, height), image_size());
  // The rectangle is built from two opposite corners in image coordinates. addRegion can still
  // refuse it, and then the result is empty just as for a drag that is too short.
  const auto rect = logic::spanned_rect(a, b);
  return addRegion(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace travik::features::card_editor
