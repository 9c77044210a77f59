// The state of the sheet that picks a Commons picture for one draft: the
// search text (first filled from the draft), the candidates of the latest
// search, one attach at a time. Only the newest search applies its
// outcome; closing the sheet drops the one running.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "pictures_view_model.h"

namespace travik::features::generate {

class WebImagePickerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::features::generate::PicturesViewModel* viewModel READ view_model WRITE set_view_model NOTIFY
                 viewModelChanged)
  Q_PROPERTY(QString cardId MEMBER card_id_ NOTIFY cardIdChanged)
  Q_PROPERTY(QString query READ query WRITE set_query NOTIFY queryChanged)
  // Each: id, title, thumbUrl, licenseShort, artist, accessibleName.
  Q_PROPERTY(QVariantList candidates READ candidates NOTIFY candidatesChanged)
  Q_PROPERTY(bool isSearching READ is_searching NOTIFY searchingChanged)
  Q_PROPERTY(QDateTime searchStartedAt READ search_started_at NOTIFY searchingChanged)
  Q_PROPERTY(bool canSearch READ can_search NOTIFY searchingChanged)
  Q_PROPERTY(QString attachingId READ attaching_id NOTIFY attachingChanged)
  Q_PROPERTY(QString errorMessage READ error_message NOTIFY errorChanged)

 public:
  explicit WebImagePickerModel(QObject* parent = nullptr);

  // The pictures of the generate screen the draft is staged on.
  PicturesViewModel* view_model() const { return view_model_; }
  void set_view_model(PicturesViewModel* model);
  QString query() const { return query_; }
  void set_query(const QString& query);
  QVariantList candidates() const;
  bool is_searching() const { return is_searching_; }
  QDateTime search_started_at() const { return search_started_at_; }
  bool can_search() const;
  QString attaching_id() const { return attaching_id_; }
  QString error_message() const { return error_message_; }

  // On showing: the draft's words when the field is empty, then a search.
  Q_INVOKABLE void start();
  Q_INVOKABLE void runSearch();
  // On closing: the running search changes nothing more.
  Q_INVOKABLE void stop();
  Q_INVOKABLE void attach(const QString& candidateId);

 signals:
  void viewModelChanged();
  void cardIdChanged();
  void queryChanged();
  void candidatesChanged();
  void searchingChanged();
  void attachingChanged();
  void errorChanged();
  // The picture is on the draft: the sheet closes.
  void attached();

 private:
  void set_searching(bool searching);
  void set_error_message(const QString& text);

  QPointer<PicturesViewModel> view_model_;
  QString card_id_;
  QString query_;
  std::vector<app::CommonsImageCandidate> candidates_;
  bool is_searching_ = false;
  QDateTime search_started_at_;
  QString attaching_id_;
  QString error_message_;
  quint64 search_token_ = 0;
};

}  // namespace travik::features::generate
