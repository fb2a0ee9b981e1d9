/*
 * Keeps the data behind a participant list and tells the view about changes by signals.
 * m_userListArray is the current order and m_initialArray the order of arrival; both share the
 * same record objects, so a figure written once is seen through both. refreshUserList derives the
 * filtered list that shownList hands out, and the row numbers in the signals refer to that list.
 * askFigures sends the questions, and OnRequestResultString and takePraiseCount store the answers.
 * A change therefore goes in a fixed order: master lists, refreshUserList, then signals.
 */
#include "participants/UserListModel.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "frameworks/libPramoxOSX/include/IBhvUpload.h"
#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "participants/ParticipantRules.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

bool teacherSide(const UserListModel::Entry &entry)
{
    // An entry without a user record counts as a student.
    return entry->userInfo() && UserInfoBits::isTeacherSide(*entry->userInfo());
}

int64_t idOf(const UserListModel::Entry &entry)
{
    // The entry's own id stands in when there is no user record, so such an entry can still be
    // found and removed.
    return entry->userInfo() ? entry->userInfo()->m_userId : entry->userId();
}

// A whole number in an answer: a JSON number with no fraction, or a text holding one; nothing
// for anything else.
std::optional<int64_t> wholeNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A fraction is lost in the cast and shows up in the comparison: 12.5 becomes 12, which
        // differs, so there is no result.
        if (d != static_cast<double>(static_cast<int64_t>(d)))
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (value.isString()) {
        bool ok = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// A count of seconds or of times on stage as the record holds it: 0 to the largest 32-bit number.
std::optional<int64_t> figure(const QJsonObject &data, const char *key)
{
    // A missing key, a fraction, a negative number or one above 2147483647 gives nothing, and the
    // caller then keeps the value it had.
    if (!data.contains(QLatin1String(key)))
        return std::nullopt;
    const auto number = wholeNumber(data.value(QLatin1String(key)));
    if (!number || *number < 0 || *number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return number;
}

} // namespace

UserListModel::UserListModel(RoomAccess room, QObject *parent)
    : QObject(parent)
    , m_room(room)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // One handler serves both notifications because a record has a single field, the like number,
    // for either count.
    for (const char *name :
         {NotificationNames::GetCurrentMedalNumber, NotificationNames::GetThumsLabelNumber}) {
        center.addObserver(this, QString::fromLatin1(name), [this](const QVariantMap &userInfo) {
            takePraiseCount(userInfo);
        });
    }
}

const UserListModel::UserList &UserListModel::shownList() const
{
    // A set flag lets users without that device stay in the list. With both set nothing is
    // filtered and the master list itself is returned. The choice must match the target picked in
    // refreshUserList, which fills one filtered list and leaves the others empty.
    if (m_isShowNoMic && m_isShowNoCamera)
        return m_userListArray;
    if (m_isShowNoMic)
        return m_hasCameraArray;
    if (m_isShowNoCamera)
        return m_hasAudioArray;
    return m_hasAudAndCamArray;
}

UserListModel::Entry UserListModel::shownEntry(int row) const
{
    const UserList &shown = shownList();
    return row >= 0 && row < shown.size() ? shown.at(row) : Entry();
}

int UserListModel::indexOf(const UserList &list, int64_t userId) const
{
    for (int i = 0; i < list.size(); ++i) {
        if (idOf(list.at(i)) == userId)
            return i;
    }
    return -1;
}

int UserListModel::shownRowOf(int64_t userId) const
{
    return indexOf(shownList(), userId);
}

QString UserListModel::listNumberText() const
{
    // Counts the whole master list, including users the filters hide.
    return QStringLiteral("(%1)").arg(m_userListArray.size());
}

void UserListModel::refreshUserList()
{
    m_hasAudioArray.clear();
    m_hasCameraArray.clear();
    m_hasAudAndCamArray.clear();
    if (m_isShowNoMic && m_isShowNoCamera)
        return;
    // Example: with m_isShowNoMic false and m_isShowNoCamera true the target is m_hasAudioArray,
    // and only the microphone is required.
    UserList &target = !m_isShowNoMic && !m_isShowNoCamera ? m_hasAudAndCamArray
                       : !m_isShowNoMic                    ? m_hasAudioArray
                                                           : m_hasCameraArray;
    const bool needsMicrophone = !m_isShowNoMic;
    const bool needsCamera = !m_isShowNoCamera;
    for (const Entry &entry : m_userListArray) {
        const UserInfo *user = entry->userInfo();
        // Without a user record the devices are unknown, so the entry is left out while a filter
        // is active.
        if (!user)
            continue;
        if ((needsMicrophone && !ParticipantRules::hasMicrophone(*user))
            || (needsCamera && !ParticipantRules::hasCamera(*user)))
            continue;
        target.append(entry);
    }
}

void UserListModel::askFigures(const Entry &entry)
{
    const int64_t userId = idOf(entry);
    RoomManager &facade = m_room.facade();
    facade.GetPraiseInfo(teacherSide(entry) ? PraiseType::Favour : PraiseType::Medal, userId);
    // The id is also passed as text, the form in which OnRequestResultString reads its key. The
    // requester may be null, and then only the praise count is asked for.
    if (IBhvRequest *requester = facade.RoomGetBhvRequester())
        requester->Request(BhvRequestType::OnlineRecord, userId, std::to_string(userId));
}

void UserListModel::getUserListArray(const UserList &users)
{
    m_userListArray.clear();
    m_initialArray.clear();
    for (const bool teachers : {true, false}) {
        for (const Entry &user : users) {
            if (!user || teacherSide(user) != teachers)
                continue;
            // One row per user, as the room's list keeps them.
            if (indexOf(m_userListArray, idOf(user)) >= 0)
                continue;
            // The model keeps its own copies, so the figures stored later are set on these and not
            // on the caller's entries.
            m_userListArray.append(std::make_shared<RoomUserInfo>(*user));
        }
    }
    // The questions go out once the list is complete, because the answer handlers look the user up
    // in it.
    for (const Entry &entry : std::as_const(m_userListArray))
        askFigures(entry);
    m_initialArray = m_userListArray;
    refreshUserList();
    emit listReset();
    emit countChanged();
}

void UserListModel::reportRow(int before, int64_t userId)
{
    // Compares the shown row before the change with the one after it. The same row is a change;
    // otherwise the old row is removed first, then the new one inserted. A user who now passes the
    // filter goes from -1 to, say, 3 and gives one insertion; hidden before and after gives no
    // signal.
    const int now = shownRowOf(userId);
    if (before >= 0 && now == before) {
        emit rowChanged(now);
        return;
    }
    if (before >= 0)
        emit rowRemoved(before);
    if (now >= 0)
        emit rowInserted(now);
}

void UserListModel::updateUserListArray(const Entry &user)
{
    if (!user)
        return;
    const int64_t userId = idOf(user);
    // Read before the lists change, as the old row cannot be found afterwards.
    const int before = shownRowOf(userId);
    const Entry entry = std::make_shared<RoomUserInfo>(*user);
    const int index = indexOf(m_userListArray, userId);
    if (index >= 0) {
        const Entry &old = m_userListArray.at(index);
        // These figures come from separate answers, so they are carried over to the new record
        // instead of being asked for again.
        entry->setDurationStr(old->durationStr());
        entry->setDuration(old->duration());
        entry->setGoStageNumber(old->goStageNumber());
        entry->setLikeNumber(old->likeNumber());
        m_userListArray[index] = entry;
        // The arrival list must hold the same new object, or the next toggleSort would bring the
        // old record back.
        const int arrival = indexOf(m_initialArray, userId);
        if (arrival >= 0)
            m_initialArray[arrival] = entry;
        refreshUserList();
        reportRow(before, userId);
        // A record that changed side moves the student count.
        if (teacherSide(old) != teacherSide(entry))
            emit countChanged();
        return;
    }
    // New: the teacher side goes before the first student, a student to the end; not sorted in.
    const auto place = [&](UserList &list) {
        int at = list.size();
        // With T, A, B in the list, a teacher-side U gives T, U, A, B; if there is no student yet
        // it goes to the end.
        if (teacherSide(entry)) {
            for (int i = 0; i < list.size(); ++i) {
                if (!teacherSide(list.at(i))) {
                    at = i;
                    break;
                }
            }
        }
        list.insert(at, entry);
    };
    place(m_userListArray);
    place(m_initialArray);
    askFigures(entry);
    refreshUserList();
    // A new user had no row before, hence -1. If the filter hides the user no row signal follows,
    // but the total below still changes.
    reportRow(-1, userId);
    emit countChanged();
}

void UserListModel::removeUserFromArray(const Entry &user)
{
    if (user)
        removeUser(idOf(user));
}

void UserListModel::removeUser(int64_t userId)
{
    const int index = indexOf(m_userListArray, userId);
    if (index < 0)
        return;
    // The row must be read before the removal; the signal waits until the filtered list is
    // rebuilt.
    const int before = shownRowOf(userId);
    m_userListArray.removeAt(index);
    const int arrival = indexOf(m_initialArray, userId);
    if (arrival >= 0)
        m_initialArray.removeAt(arrival);
    refreshUserList();
    if (before >= 0)
        emit rowRemoved(before);
    emit countChanged();
}

void UserListModel::reportChangedRows(int64_t userId)
{
    // A user hidden by the filter has no row; the new value is stored all the same and shows once
    // the user does.
    const int row = shownRowOf(userId);
    if (row >= 0)
        emit rowChanged(row);
}

void UserListModel::OnRequestResultString(const std::string &key, const std::string &json)
{
    bool ok = false;
    const qlonglong userId = QString::fromStdString(key).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    // An answer may arrive after the user has left; it is then dropped.
    const int index = indexOf(m_userListArray, userId);
    if (index < 0)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    const QJsonObject answer = document.object();
    // Text that is not valid JSON gives an empty object, so the code is missing and the test
    // fails. The code may be the number 200 or the text "200".
    if (wholeNumber(answer.value("code")) == 200 && answer.value("data").isObject()) {
        const QJsonObject data = answer.value("data").toObject();
        const Entry &entry = m_userListArray.at(index);
        // Each figure is taken on its own, so a bad duration does not hold back the podium count.
        // For 75 seconds the number and the text "1分15秒" are stored together.
        if (const auto seconds = figure(data, "duration")) {
            entry->setDuration(*seconds);
            entry->setDurationStr(ParticipantRules::durationText(*seconds));
        }
        if (const auto podium = figure(data, "podium"))
            entry->setGoStageNumber(*podium);
    }
    reportChangedRows(userId);
}

void UserListModel::takePraiseCount(const QVariantMap &userInfo)
{
    bool ok = false;
    // A missing result converts to 0 as well, so ok must also be true before the answer counts as
    // a success.
    if (userInfo.value("result").toInt(&ok) != 0 || !ok)
        return;
    const qlonglong userId = userInfo.value("userId").toLongLong(&ok);
    if (!ok)
        return;
    const int index = indexOf(m_userListArray, userId);
    if (index < 0)
        return;
    // Writes into the shared record and does not sort again, so the row keeps its place even while
    // the list is sorted by this count.
    m_userListArray.at(index)->setLikeNumber(userInfo.value("number").toString());
    reportChangedRows(userId);
}

void UserListModel::seatsChanged()
{
    const int rows = shownList().size();
    // Seats are not part of these lists, so rows and order stay and each shown row is just
    // reported as changed.
    for (int row = 0; row < rows; ++row)
        emit rowChanged(row);
}

void UserListModel::isDisplayWithoutMicUsr()
{
    m_isShowNoMic = !m_isShowNoMic;
    refreshUserList();
    // Many rows may come or go at once, so the view gets a reset instead of single row signals.
    emit listReset();
    emit countChanged();
}

void UserListModel::isDisplayWithoutCameraUsr()
{
    m_isShowNoCamera = !m_isShowNoCamera;
    refreshUserList();
    emit listReset();
    emit countChanged();
}

void UserListModel::toggleSort(Sort sort)
{
    const bool wasOn = m_sort == sort;
    // Each sort starts from the order of arrival, not from the previous sort, so ties fall back to
    // arrival order. Choosing the active sort again turns it off and leaves that order. m_sort has
    // to be set before sortUserListArray, which reads it.
    m_userListArray = m_initialArray;
    m_sort = wasOn ? Sort::None : sort;
    sortUserListArray(m_userListArray);
    refreshUserList();
    emit listReset();
}

void UserListModel::sortUserListArray(UserList &list) const
{
    if (m_sort == Sort::None)
        return;
    const auto key = [this](const Entry &entry) -> int64_t {
        switch (m_sort) {
        case Sort::Duration:
            return entry->duration();
        case Sort::Medal:
            // The count is kept as text and compared as a number, so "10" ranks above "9"; text
            // that is no number ranks as 0.
            return ParticipantRules::countValue(entry->likeNumber());
        case Sort::Stage:
            return entry->goStageNumber();
        case Sort::None:
            break;
        }
        return 0;
    };
    // The teacher side keeps the head in its order; only students are compared.
    const auto students = std::stable_partition(list.begin(), list.end(), teacherSide);
    // Largest first, with equal keys keeping their order: students A, B, C with 2, 5, 2 medals
    // become B, A, C.
    std::stable_sort(
        students, list.end(), [&key](const Entry &a, const Entry &b) { return key(a) > key(b); });
}
