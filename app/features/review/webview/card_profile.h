#pragma once

#include <QString>

class QObject;
class QWebEngineProfile;

namespace travik::review {

// A web profile for card pages: off the record (no cookies, storage or cache
// outlive it), both card schemes installed, no windows, clipboard, plugins
// or file access for scripts. Owned by `parent`.
QWebEngineProfile* make_card_profile(const QString& media_dir, QObject* parent);

}  // namespace travik::review
