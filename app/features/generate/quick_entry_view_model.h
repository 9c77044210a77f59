// The generate screen's quick entry: one card typed by hand, straight into
// the chosen deck, with no model and no review step.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "generate_frame.h"

namespace travik::features::generate {

class QuickEntryViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The generate view model owns its quick entry")

 public:
  // Works in `screen` (its core, deck and banner), which must outlive it.
  QuickEntryViewModel(GenerateFrame& screen, QObject* parent);

  // Adds a basic card of `front` and `back` as given (the screen trims
  // them). quickAddFinished tells whether the card was added; the banner
  // says where, `error` why not.
  Q_INVOKABLE void quickAddCard(const QString& front, const QString& back);

 signals:
  void quickAddFinished(bool added);

 private:
  GenerateFrame& screen_;
};

}  // namespace travik::features::generate
