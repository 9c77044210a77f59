/*
 * Holds the conversation as a flat Qt list and hands each message to the view role by role. The
 * view reads through rowCount, data and roleNames, while append and replace are the calls that
 * change the rows. Both wrap their change in Qt's begin and end notices, so views stay in step
 * with the vector.
 */
#include "chat_message_list.h"

namespace travik::features::tutor {

int ChatMessageList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(messages_.size());
}

QVariant ChatMessageList::data(const QModelIndex& index, int role) const {
  // An index outside the list gives an empty QVariant, so the vector access below stays in range.
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const auto& message = messages_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case IdRole: return QString::fromStdString(message.id);
    case RoleRole: return QString::fromStdString(message.role);
    case ContentRole: return QString::fromStdString(message.content);
    case ContextSummaryRole: return QString::fromStdString(message.context_summary);
    case IsUserRole: return message.role == "user";
    case BlocksRole:
      // The learner's line breaks (Shift+Return) show as they were typed.
      return cache_.blocks(QString::fromStdString(message.id), QString::fromStdString(message.content),
                           message.role == "user");
    default: return {};
  }
}

QHash<int, QByteArray> ChatMessageList::roleNames() const {
  return {{IdRole, "messageId"},    {RoleRole, "role"},
          {ContentRole, "content"}, {ContextSummaryRole, "contextSummary"},
          {BlocksRole, "blocks"},   {IsUserRole, "isUser"}};
}

void ChatMessageList::append(facade::FfiChatMessage message) {
  // The new row's number is the count before the push: with three messages, first and last are
  // both 3.
  const int row = rowCount();
  beginInsertRows({}, row, row);
  messages_.push_back(std::move(message));
  endInsertRows();
}

void ChatMessageList::replace(std::vector<facade::FfiChatMessage> messages) {
  beginResetModel();
  // Blocks parsed for the old conversation go with its rows.
  cache_.clear();
  messages_ = std::move(messages);
  endResetModel();
}

}  // namespace travik::features::tutor
