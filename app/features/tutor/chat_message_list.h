// The conversation as a list model for the chat panel: one row per message,
// oldest first, with its display blocks (parsed once per id and content).
#pragma once

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>
#include <vector>

#include "core/facade/chat_types.h"
#include "app/ui/markdown/markdown_block_cache.h"

namespace travik::features::tutor {

class ChatMessageList : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the chat view model's messages")

 public:
  enum Role { IdRole = Qt::UserRole + 1, RoleRole, ContentRole, ContextSummaryRole, BlocksRole, IsUserRole };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  const std::vector<facade::FfiChatMessage>& messages() const { return messages_; }
  void append(facade::FfiChatMessage message);
  void replace(std::vector<facade::FfiChatMessage> messages);
  int parse_count() const { return cache_.parse_count(); }

 private:
  std::vector<facade::FfiChatMessage> messages_;
  mutable ui::MarkdownBlockCache cache_;
};

}  // namespace travik::features::tutor
