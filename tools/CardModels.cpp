/*
 * Holds the state of one answer card for the teacher and for the student, with the rules both
 * share. On the teacher's side publishAnswers fills the options, each submission then updates the
 * counts and the per-student entries, and the outcome goes out through RoomManager. On the
 * student's side OnCardPublish has to fill the options first, because submitting filters ids
 * against them and OnCardResultPublish writes counts and right flags into them. Rates and answer
 * texts are computed from these lists on request.
 */
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "frameworks/libPramoxOSX/include/BhvTask.h"
#include "platform/Localized.h"
#include "roomstate/RoomState.h"
#include "tools/CardDataConnectModel.h"
#include "tools/CardStuDataModel.h"
#include "tools/ToolBoxDataManager.h"

#include <algorithm>

namespace {

// A user without info is not counted as a student.
bool isStudent(const RoomUserInfo &user)
{
    return user.userInfo() && !UserInfoBits::isTeacherSide(*user.userInfo());
}

// Skips null entries, since the student's model passes the shared user list unfiltered.
int64_t studentsIn(const QList<std::shared_ptr<RoomUserInfo>> &users)
{
    return std::count_if(
        users.begin(), users.end(), [](const auto &user) { return user && isStudent(*user); });
}

int64_t localUserId()
{
    return RoomState::shareRoomState()->myUserId();
}

// The right options of a card, each shown as the windows show it, joined by the separator.
QString joinedRight(const QList<CardItem> &items, const QString &separator)
{
    QStringList parts;
    for (const CardItem &item : items) {
        if (!item.isRight)
            continue;
        // With at most two options the first right one is the whole answer, so the separator plays
        // no part.
        if (items.size() <= 2)
            return CardRules::shownOption(items, item);
        parts << item.itemStr;
    }
    return parts.join(separator);
}

} // namespace

namespace CardRules {

// An unknown kind falls back to the first entry, single choice, so the returned reference is valid
// for any input.
const Kind &kindOf(int kind)
{
    for (const Kind &entry : Kinds) {
        if (entry.kind == kind)
            return entry;
    }
    return Kinds[0];
}

QString letterOf(int32_t itemId)
{
    if (itemId < 1 || itemId > MaxOptions)
        return {};
    // Id 3 gives 'A' + 2, which is "C"; the range check above keeps the result within "A" to "H".
    return QString(QChar(u'A' + (itemId - 1)));
}

QString shownOption(const QList<CardItem> &items, const CardItem &item)
{
    // The option count decides here, not the type code, because a true/false card carries the same
    // code as a single-choice one.
    if (items.size() <= 2)
        return Localized::string(item.itemId == 1 ? QStringLiteral("√") : QStringLiteral("x"));
    return item.itemStr;
}

bool isExactlyRight(const std::set<int32_t> &chosen, const std::set<int32_t> &right)
{
    // There is no partial credit: {1, 3} against {1, 2, 3} is wrong. A non-empty chosen set that
    // equals the right set also proves the right set non-empty.
    return !chosen.empty() && chosen == right;
}

} // namespace CardRules

// --- teacher ---------------------------------------------------------------------------------------

CardDataConnectModel::CardDataConnectModel()
{
    // Null users are dropped here, which is why nameOf can dereference the entries without a
    // check.
    for (const auto &user : ToolBoxDataManager::sharedInstance()->userList()) {
        if (user && isStudent(*user))
            m_currentUserList.append(user);
    }
}

// Right positions count from 0 and ids from 1, so rightAnswers {0, 2} marks ids 1 and 3. Options
// are appended, so the list has to be empty beforehand; clearData empties it. They are recorded
// before the library answers and remain when it refuses.
bool CardDataConnectModel::publishAnswers(const QStringList &answers,
                                          const std::set<int> &rightAnswers,
                                          int32_t answerType)
{
    CardItemList items;
    const int count = std::min<int>(answers.size(), CardRules::MaxOptions);
    for (int i = 0; i < count; ++i) {
        items.emplace_back(i + 1, answers.at(i).toStdString());
        m_publishArray.append(CardItem{.itemId = i + 1,
                                       .isRight = rightAnswers.count(i) > 0,
                                       .itemStr = answers.at(i),
                                       .submitNum = 0});
    }
    return RoomManager::shareRoomManager()->CardPublish(answerType, items, 0);
}

std::set<int32_t> CardDataConnectModel::rightIds() const
{
    std::set<int32_t> ids;
    for (const CardItem &item : m_publishArray) {
        if (item.isRight)
            ids.insert(item.itemId);
    }
    return ids;
}

bool CardDataConnectModel::publishAnswer()
{
    if (m_reconnecting && m_reconnecting())
        return false;
    const std::set<int32_t> right = rightIds();
    return RoomManager::shareRoomManager()->CardPublishResult(
        CardIdList(right.begin(), right.end()));
}

bool CardDataConnectModel::uploadCardUserTask()
{
    const int64_t me = localUserId();
    auto *task = new CardUserTask(me, me);
    // The verdict is the one stored when the submission came in; it is not worked out again here.
    for (const UserInfoBean &entry : m_ansPersonArray)
        task->add(entry.userId, entry.isCorrect);
    return RoomManager::shareRoomManager()->uploadTask(task);
}

bool CardDataConnectModel::closeCard()
{
    return RoomManager::shareRoomManager()->CardEnd();
}

// Asks the library for its current card id, so the answer does not depend on this model's own
// lists.
bool CardDataConnectModel::isExistCard() const
{
    return !RoomManager::shareRoomManager()->CardID().empty();
}

// The pointer leads into m_publishArray and must not be kept across an append or clearData.
CardItem *CardDataConnectModel::cardItemById(int32_t itemId)
{
    for (CardItem &item : m_publishArray) {
        if (item.itemId == itemId)
            return &item;
    }
    return nullptr;
}

QString CardDataConnectModel::nameOf(int64_t userId) const
{
    // A lookup that is set replaces the library query altogether: when it gives an empty name, the
    // search goes on in the class list, not in the library.
    if (m_nameLookup) {
        const QString name = m_nameLookup(userId);
        if (!name.isEmpty())
            return name;
    } else if (const UserInfo *user = RoomManager::shareRoomManager()->getUserFromId(userId)) {
        return QString::fromStdString(user->m_name);
    }
    // Gone from the library: the name the class list recorded, else the id.
    for (const auto &user : m_currentUserList) {
        if (user->userInfo() && user->userInfo()->m_userId == userId)
            return QString::fromStdString(user->userInfo()->m_name);
    }
    return QString::number(userId);
}

// Works in a fixed order: check the user, filter the ids, take back the earlier counts, add the
// new ones, store the entry. A student who chose {1, 2} and then sends {2, 3} lowers options 1 and
// 2 and raises 2 and 3, so option 2 ends unchanged. A submission with no known option still gets
// an entry, with an empty answer, and counts in the rates.
void CardDataConnectModel::updatePersonArrayFromResultDict(const QVariantMap &result)
{
    bool valid = false;
    const int64_t userId = result.value("userIdStr").toString().toLongLong(&valid);
    if (!valid || userId == 0)
        return;
    // Ids that name no option of this card are not counted.
    std::set<int32_t> chosen;
    for (const QString &text : result.value("itemArray").toStringList()) {
        bool number = false;
        const int32_t id = text.toInt(&number);
        if (number && cardItemById(id))
            chosen.insert(id);
    }
    // One entry per student: a later submission takes back what the earlier one counted.
    auto earlier
        = std::find_if(m_ansPersonArray.begin(),
                       m_ansPersonArray.end(),
                       [userId](const UserInfoBean &entry) { return entry.userId == userId; });
    if (earlier != m_ansPersonArray.end()) {
        // This has to run before m_chosen is overwritten below, as that set is the record of which
        // counts to take back.
        for (const int32_t id : m_chosen[userId]) {
            if (CardItem *item = cardItemById(id))
                --item->submitNum;
        }
    }
    UserInfoBean entry{
        .userName = nameOf(userId), .answerStr = {}, .isCorrect = false, .userId = userId};
    QStringList shown;
    // The set runs in ascending order, so the text follows the ids whatever order they were sent
    // in. Each id passed the filter above, so its option is found.
    for (const int32_t id : chosen) {
        CardItem *item = cardItemById(id);
        ++item->submitNum;
        shown << CardRules::shownOption(m_publishArray, *item);
    }
    entry.answerStr = shown.join(QStringLiteral("、"));
    entry.isCorrect = CardRules::isExactlyRight(chosen, rightIds());
    m_chosen[userId] = chosen;
    // The iterator still holds, because nothing since the search has added to or removed from the
    // list.
    if (earlier != m_ansPersonArray.end())
        *earlier = entry;
    else
        m_ansPersonArray.append(entry);
}

// The student list stays, so the student count and the recorded names survive a clear.
void CardDataConnectModel::clearData()
{
    m_publishArray.clear();
    m_ansPersonArray.clear();
    m_chosen.clear();
}

int64_t CardDataConnectModel::getStudentCount() const
{
    return studentsIn(m_currentUserList);
}

// The share is of submissions, not of students. On a multiple-choice card the shares can add up to
// more than 1: of 4 submissions, 3 with A and 2 with B give 0.75 and 0.5.
QVariantMap CardDataConnectModel::getRateDictByItem(const CardItem &item) const
{
    const auto answers = m_ansPersonArray.size();
    return {{"ans", CardRules::shownOption(m_publishArray, item)},
            {"num", item.submitNum},
            {"per", answers == 0 ? 0.0 : double(item.submitNum) / double(answers)}};
}

QString CardDataConnectModel::getCorrectAnsString() const
{
    return joinedRight(m_publishArray, QStringLiteral("、"));
}

// Empty submissions count as wrong, so 3 right entries out of 4 give 0.75 even when the fourth is
// empty. No entries give 0 rather than a division by zero.
double CardDataConnectModel::getCorrectRate() const
{
    if (m_ansPersonArray.isEmpty())
        return 0;
    const auto right = std::count_if(m_ansPersonArray.begin(),
                                     m_ansPersonArray.end(),
                                     [](const UserInfoBean &entry) { return entry.isCorrect; });
    return double(right) / double(m_ansPersonArray.size());
}

// --- student ---------------------------------------------------------------------------------------

void CardStuDataModel::OnCardPublish(int32_t type, const QVariantList &items, int32_t /*timeout*/)
{
    m_type = type;
    // A missing or unreadable itemId reads as 0 and is skipped, as is an id already held. Skipped
    // entries do not use up one of the eight places.
    for (const QVariant &entry : items) {
        if (m_publishArray.size() >= CardRules::MaxOptions)
            break;
        const QVariantMap item = entry.toMap();
        const int32_t id = item.value("itemId").toInt();
        if (id <= 0 || cardItemById(id))
            continue;
        m_publishArray.append(CardItem{.itemId = id,
                                       .isRight = false,
                                       .itemStr = item.value("itemStr").toString(),
                                       .submitNum = 0});
    }
}

bool CardStuDataModel::cardSubmitAnswers(const QList<int32_t> &ids)
{
    // The set drops duplicates and sorts the ids, so {3, 1, 3} is sent and stored as 1, 3.
    std::set<int32_t> chosen;
    for (const int32_t id : ids) {
        if (cardItemById(id))
            chosen.insert(id);
    }
    RoomManager *manager = RoomManager::shareRoomManager();
    const bool accepted = manager->CardSubmit(CardIdList(chosen.begin(), chosen.end()));
    if (!accepted)
        return false;
    // Stored only once the library has accepted, so a refused submission leaves the earlier answer
    // in place.
    m_userAnswers = QList<int32_t>(chosen.begin(), chosen.end());
    const int64_t me = localUserId();
    manager->uploadCardTaskWithUserId(me, me, manager->CardID());
    return true;
}

void CardStuDataModel::OnCardResultPublish(int32_t type,
                                           int32_t totalSubmitted,
                                           const QVariantList &items)
{
    m_type = type;
    // A negative total becomes 0, which the rate calculation treats as no submissions.
    m_totalSubmitNum = std::max(totalSubmitted, 0);
    // Rebuilt from scratch, so a repeated result does not list an option twice.
    m_rightAnswers.clear();
    // Results are matched to options by position, not by id, so both lists have to be in the same
    // order. Options beyond a shorter result list keep their values.
    const qsizetype count = std::min(items.size(), m_publishArray.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QVariantMap entry = items.at(i).toMap();
        CardItem &item = m_publishArray[i];
        item.submitNum = std::max(entry.value("submitNum").toInt(), 0);
        item.isRight = entry.value("isRight").toBool();
        if (item.isRight)
            m_rightAnswers.append(item.itemId);
    }
}

CardItem *CardStuDataModel::cardItemById(int32_t itemId)
{
    for (CardItem &item : m_publishArray) {
        if (item.itemId == itemId)
            return &item;
    }
    return nullptr;
}

// Divides by the total that came with the result, as this side holds no entries of other students.
QVariantMap CardStuDataModel::getRateDictByItem(const CardItem &item) const
{
    return {
        {"ans", CardRules::shownOption(m_publishArray, item)},
        {"num", item.submitNum},
        {"per", m_totalSubmitNum == 0 ? 0.0 : double(item.submitNum) / double(m_totalSubmitNum)}};
}

QString CardStuDataModel::getCorrectAnsString() const
{
    return joinedRight(m_publishArray, QStringLiteral(" "));
}

QString CardStuDataModel::userAnsString() const
{
    QStringList parts;
    for (const int32_t id : m_userAnswers) {
        for (const CardItem &item : m_publishArray) {
            if (item.itemId == id)
                parts << CardRules::shownOption(m_publishArray, item);
        }
    }
    return parts.join(QLatin1Char(' '));
}

// Until a result has named a right option the right set is empty, and the answer is false.
bool CardStuDataModel::isAnswerRight() const
{
    return CardRules::isExactlyRight(
        std::set<int32_t>(m_userAnswers.begin(), m_userAnswers.end()),
        std::set<int32_t>(m_rightAnswers.begin(), m_rightAnswers.end()));
}

// Reads the shared list at each call, whereas the teacher's model counts the students it took at
// construction.
int64_t CardStuDataModel::getStudentCount() const
{
    return studentsIn(ToolBoxDataManager::sharedInstance()->userList());
}
