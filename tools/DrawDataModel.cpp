/*
 * Draws students at random, tells the room who was drawn, and reads such results when they arrive.
 * The constructor gathers the candidates, randomSet picks positions, and getRealResult turns
 * positions into entries and their JSON text. beginDraw and endDraw pass that text to the send
 * methods, which LotteryDataModel and SelectDataModel direct to their own room calls. On the
 * receiving side resultDataFromInfo refills the same result list, which isWinner, namesText and
 * allGoRostrum read.
 */
#include "tools/DrawDataModel.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "roomstate/RoomState.h"
#include "tools/ToolBoxDataManager.h"
#include "tools/ToolBoxView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <charconv>
#include <string>

// Leaves out the teacher's side and entries without user info, so they cannot be drawn. The order
// here is what getRealResult's indexes refer to.
DrawDataModel::DrawDataModel()
{
    for (const auto &info : ToolBoxDataManager::sharedInstance()->userList()) {
        const UserInfo *user = info ? info->userInfo() : nullptr;
        if (!user || UserInfoBits::isTeacherSide(*user))
            continue;
        m_userList.append({info->userName(), QString::number(qlonglong(user->m_userId))});
    }
}

QList<int> DrawDataModel::randomSet(int64_t candidates, int64_t count, const RandomSource &random)
{
    QList<int> drawn;
    if (candidates <= 0 || count <= 0)
        return drawn;
    const int64_t wanted = std::min(candidates, count);
    const auto next
        = [&random] { return random ? random() : QRandomGenerator::global()->generate(); };
    // A repeat is drawn again; after many repeats in a row (a source that keeps giving taken
    // numbers) the index is taken among the untaken ones, so that the draw always ends.
    constexpr int MostRepeats = 64;
    QList<bool> taken(candidates, false);
    int repeats = 0;
    while (drawn.size() < wanted) {
        int index = int(next() % quint32(candidates));
        // Repeats 1 to 63 in a row draw again and the 64th goes on to the choice among untaken
        // numbers. A source that keeps giving 0, with 3 candidates and 2 wanted, yields 0 first
        // and then, from the open list 1 and 2, the 1.
        if (taken[index] && ++repeats < MostRepeats)
            continue;
        if (taken[index]) {
            QList<int> open;
            for (int i = 0; i < candidates; ++i)
                if (!taken[i])
                    open.append(i);
            // open cannot be empty, since the loop runs only while fewer than candidates numbers
            // are drawn.
            index = open[int(next() % quint32(open.size()))];
        }
        repeats = 0;
        taken[index] = true;
        drawn.append(index);
    }
    return drawn;
}

void DrawDataModel::getRealResult(const QList<int> &indexes)
{
    QList<Entry> result;
    QJsonArray array;
    for (int index : indexes) {
        if (index < 0 || index >= m_userList.size())
            continue;
        const Entry &entry = m_userList[index];
        result.append(entry);
        array.append(QJsonObject{{"name", entry.name}, {"id", entry.id}});
    }
    m_stuResultList = result;
    m_realResult = QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// Text that is not a JSON array leaves the former result in place; elements that are no objects
// are skipped and do not count towards LargestResult.
void DrawDataModel::resultDataFromInfo(const QString &info)
{
    const QJsonDocument document = QJsonDocument::fromJson(info.toUtf8());
    if (!document.isArray())
        return;
    QList<Entry> result;
    for (const QJsonValue &value : document.array()) {
        if (result.size() >= LargestResult)
            break;
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value("id");
        result.append({object.value("name").toString(),
                       id.isString()   ? id.toString()
                       : id.isDouble() ? QString::number(id.toInteger())
                                       : QString()});
    }
    m_stuResultList = result;
    m_drawNum = result.size();
}

// The whole trimmed text must be a number in 64 bits; otherwise the result is 0, which callers
// treat as no user.
int64_t DrawDataModel::idValue(const Entry &entry)
{
    const std::string text = entry.id.trimmed().toStdString();
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

bool DrawDataModel::isWinner() const
{
    const RoomState *state = RoomState::shareRoomState();
    return state && isWinner(state->myUserId());
}

bool DrawDataModel::isWinner(int64_t myUserId) const
{
    // Without this an entry with an unreadable id, also 0, would match a client that has no id
    // yet.
    if (myUserId == 0)
        return false;
    for (const Entry &entry : m_stuResultList)
        if (idValue(entry) == myUserId)
            return true;
    return false;
}

QString DrawDataModel::namesText() const
{
    QStringList names;
    for (const Entry &entry : m_stuResultList)
        names.append(entry.name);
    return names.join('\n');
}

void DrawDataModel::beginDraw(const QList<int> &indexes)
{
    getRealResult(indexes);
    sendBegin(m_realResult);
}

void DrawDataModel::endDraw()
{
    // Sends the text beginDraw prepared, so both messages name the same students; it is built from
    // m_randomSet only if there is none. A draw of nobody is "[]" and so not empty.
    if (m_realResult.isEmpty())
        getRealResult(m_randomSet);
    sendEnd(m_realResult);
}

void DrawDataModel::cancelDraw()
{
    sendCancel();
}

bool LotteryDataModel::sendBegin(const QString &payload)
{
    return RoomManager::shareRoomManager()->LotteryBegin(payload.toStdString());
}

bool LotteryDataModel::sendEnd(const QString &payload)
{
    return RoomManager::shareRoomManager()->LotteryEnd(payload);
}

bool LotteryDataModel::sendCancel()
{
    return RoomManager::shareRoomManager()->LotteryCancel();
}

bool SelectDataModel::sendBegin(const QString &payload)
{
    return RoomManager::shareRoomManager()->RandomSelectBegin(payload);
}

bool SelectDataModel::sendEnd(const QString &payload)
{
    return RoomManager::shareRoomManager()->RandomSelectEnd(payload);
}

bool SelectDataModel::sendCancel()
{
    return RoomManager::shareRoomManager()->RandomSelectCancel();
}

void SelectDataModel::goRostrum(int64_t userId)
{
    const UserInfo *user = RoomManager::shareRoomManager()->getUserFromId(userId);
    if (!user)
        return;
    if (ToolBoxHost *host = ToolBoxView::toolBoxHost())
        host->userGoRostrumOrAskView(user);
}

void SelectDataModel::allGoRostrum()
{
    const RoomState *state = RoomState::shareRoomState();
    for (const Entry &entry : stuResultList()) {
        const int64_t id = idValue(entry);
        const UserInfo *user = id ? RoomManager::shareRoomManager()->getUserFromId(id) : nullptr;
        // Skips unreadable ids, students the room cannot find and, when there is a room state,
        // those userWhoOnAsker already finds.
        if (!user || (state && state->userWhoOnAsker(user)))
            continue;
        goRostrum(id);
    }
}
