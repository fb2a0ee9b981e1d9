#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <map>

// The teacher's answer card while it runs: how many options it offers and who submitted what
// ("CardSubmitNotification": "userIdStr" and "itemArray", a student's later submission replacing
// the earlier one).
class CardDataConnectModel
{
public:
    int32_t itemCount() const { return m_itemCount; }
    void setItemCount(int32_t count) { m_itemCount = count; }
    void updatePersonArrayFromResultDict(const QVariantMap &result);
    std::size_t submittedCount() const { return m_answers.size(); }
    QStringList answerOf(const QString &userId) const
    {
        const auto it = m_answers.find(userId);
        return it == m_answers.end() ? QStringList() : it->second;
    }

private:
    int32_t m_itemCount = 4;
    std::map<QString, QStringList> m_answers;
};
