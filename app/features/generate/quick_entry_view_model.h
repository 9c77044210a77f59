// The generate screen's quick entry: one card typed by hand, straight into
// the chosen deck, with no model and no review step.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace travik::features::generate {

class GenerateViewModel;

class QuickEntryViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The generate view model owns its quick entry")

 public:
  // A child of `screen`, whose core, deck and banner it uses.
  explicit QuickEntryViewModel(GenerateViewModel& screen);

  // Adds a basic card of `front` and `back` as given (the screen trims
  // them). quickAddFinished tells whether the card was added; the banner
  // says where, `error` why not.
  Q_INVOKABLE void quickAddCard(const QString& front, const QString& back);

 signals:
  void quickAddFinished(bool added);

 private:
  GenerateViewModel& screen_;
};

}  // namespace travik::features::generate
