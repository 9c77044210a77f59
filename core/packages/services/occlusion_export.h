// An image-occlusion card as the note of an Anki package (an Occlusion
// note, apkg_writer.h): other programs show its picture with the asked
// region masked, and the answer; this program reads the card back from the
// documents the note keeps.
#pragma once

#include <optional>

#include "core/packages/apkg_writer.h"
#include "core/store/types/card.h"

namespace travik::packages {

// The documents name the picture by its file name alone (as Anki's media
// list does); Image is "<img src=...>" of it, Mask the asked region in
// percent of the picture, Answer that region's label (every label, ", "
// between them, for a document that asks no one region). None when the card's front is no
// occlusion document naming a picture of the media folder.
std::optional<ApkgExportNote> occlusion_export_note(const Card& card);

}  // namespace travik::packages
