// Travik's page in the desktop's software centre, where a learner can rate
// it: an "appstream:" link, opened only where the desktop names a program
// for such links.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace travik::features::onboarding {

// The link to Travik's entry (its component is named after its desktop file).
QUrl software_centre_page_url();

// Whether Travik's AppStream metainfo is installed where software centres
// read it ("metainfo/travik.metainfo.xml" under the desktop's data folders).
bool software_centre_knows_travik();

// Without that metainfo the answer is no at once. Otherwise asks `xdg-mime` for the default program of "x-scheme-handler/appstream"
// (at most 5 s, its answer cut at 4 KiB); with one named, opens the page
// through the desktop. `done(true)` once the desktop took the link;
// `done(false)` without a handler, without xdg-mime, or when the desktop
// refused it. `done` runs on the caller's thread, a turn later at the
// earliest.
void open_software_centre_page(std::function<void(bool opened)> done);

}  // namespace travik::features::onboarding
