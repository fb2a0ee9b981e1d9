#pragma once

#include "bridge/RoomUserInfo.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

// One option of an answer card: its id (the 1-based position), whether it is a right option, its
// text ("A" to "H") and how many submissions chose it.
struct CardItem
{
    int32_t itemId = 0;
    bool isRight = false;
    QString itemStr;
    int32_t submitNum = 0;
};

// One student's submission as the teacher's table shows it.
struct UserInfoBean
{
    QString userName;
    QString answerStr; // empty for an empty submission
    bool isCorrect = false;
    int64_t userId = 0;
};

// The card's rules that both sides share.
namespace CardRules {

// A card offers at most eight options, lettered "A" to "H"; a card of two options is a
// true/false card. The library's type code 2 lets several options be chosen, 1 exactly one.
constexpr int MaxOptions = 8;
constexpr int32_t SingleType = 1;
constexpr int32_t MultipleType = 2;

// The set-up window's kinds and what each sends: its type code and its option count range.
struct Kind
{
    int kind;
    int32_t typeCode;
    int minOptions;
    int maxOptions;
};
inline constexpr Kind Kinds[] = {
    {0, SingleType, 3, MaxOptions},   // single choice
    {1, MultipleType, 3, MaxOptions}, // multiple choice
    {2, SingleType, 2, 2},            // true/false
};
const Kind &kindOf(int kind);

// "A" for 1 … "H" for 8; empty for any other id.
QString letterOf(int32_t itemId);
// An option as the windows name it: on a card of at most two options the texts of the keys "√"
// (id 1) and "x" (any other id), otherwise its letter text.
QString shownOption(const QList<CardItem> &items, const CardItem &item);
// A submission is right when the chosen set equals the right set, neither empty.
bool isExactlyRight(const std::set<int32_t> &chosen, const std::set<int32_t> &right);

} // namespace CardRules

// The teacher's model of one answer card: it publishes the card, keeps one entry per student who
// submitted (a later submission replaces the earlier one), computes the counts, rates and the
// right-answer text the running window shows, publishes the result, files the result report and
// ends the card.
class CardDataConnectModel
{
public:
    // Takes the students of the shared tool state's user list at this moment.
    CardDataConnectModel();

    QList<CardItem> &publishArray() { return m_publishArray; }
    const QList<CardItem> &publishArray() const { return m_publishArray; }
    const QList<UserInfoBean> &ansPersonArray() const { return m_ansPersonArray; }
    const QList<std::shared_ptr<RoomUserInfo>> &currentUserList() const
    {
        return m_currentUserList;
    }

    // Builds the options from the texts (at most eight) and the right positions (0-based) and
    // sends the card; answers what the library answers.
    bool publishAnswers(const QStringList &answers,
                        const std::set<int> &rightAnswers,
                        int32_t answerType);
    // Publishes the right options; NO without sending while the room reconnects.
    bool publishAnswer();
    // Files the result report: one entry per student who submitted, with the verdict.
    bool uploadCardUserTask();
    bool closeCard();
    bool isExistCard() const;
    // The option with that id, or null.
    CardItem *cardItemById(int32_t itemId);
    // Records one "CardSubmitNotification" ("userIdStr", "itemArray").
    void updatePersonArrayFromResultDict(const QVariantMap &result);
    void clearData();
    int64_t getStudentCount() const;
    // "ans" the option as shown, "num" its count, "per" its share of the submissions.
    QVariantMap getRateDictByItem(const CardItem &item) const;
    // The right options, joined by "、" (or "√"/"x" on a true/false card).
    QString getCorrectAnsString() const;
    // The share of right submissions, 0 to 1.
    double getCorrectRate() const;

    // The room's answer to "is the room reconnecting?"; none means it is not.
    void setReconnecting(std::function<bool()> reconnecting)
    {
        m_reconnecting = std::move(reconnecting);
    }
    // The name of a user the library no longer knows: none gives the recorded name or the id.
    void setNameLookup(std::function<QString(int64_t)> lookup) { m_nameLookup = std::move(lookup); }

private:
    std::set<int32_t> rightIds() const;
    QString nameOf(int64_t userId) const;

    QList<CardItem> m_publishArray;
    QList<UserInfoBean> m_ansPersonArray;
    QList<std::shared_ptr<RoomUserInfo>> m_currentUserList;
    std::map<int64_t, std::set<int32_t>> m_chosen; // per user, what the entry counts
    std::function<bool()> m_reconnecting;
    std::function<QString(int64_t)> m_nameLookup;
};
