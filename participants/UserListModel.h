#pragma once

#include "bridge/RoomUserInfo.h"
#include "roomstate/RoomAccess.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <string>

// The teacher's participant list without its window: the arrival list, the full list (the
// arrival list, or while a sort is on that list sorted), the three device lists derived from it,
// the two filters choosing the shown list, the three sorts, and the figures each entry shows
// (praise count, online time, times on stage). It asks the class for each new entry's praise
// count and online record and takes the answers in; the praise answers arrive as the
// notifications "GetCurrentMedalNumber" and "GetThumsLabelNumber", which it observes itself.
//
// A join, a leave or a change of one participant reports that one row of the shown list
// (inserted, removed, changed, or moved as a removal and an insertion when the device filters
// take it out or in); only a full rebuild, a filter and a sort report the whole list. Entries are
// the list's own copies of the records it is handed, matched by the library record's user id.
// Main thread only.
class UserListModel : public QObject
{
    Q_OBJECT
public:
    using Entry = std::shared_ptr<RoomUserInfo>;
    using UserList = QList<Entry>;
    enum class Sort {
        None,
        Duration,
        Medal,
        Stage
    };

    // The facade defaults to the process's one.
    explicit UserListModel(RoomAccess room = RoomAccess(), QObject *parent = nullptr);

    // --- the lists -------------------------------------------------------------------------------
    const UserList &initialArray() const { return m_initialArray; }
    const UserList &userListArray() const { return m_userListArray; }
    const UserList &hasAudioArray() const { return m_hasAudioArray; }
    const UserList &hasCameraArray() const { return m_hasCameraArray; }
    const UserList &hasAudAndCamArray() const { return m_hasAudAndCamArray; }
    // The list the table shows, chosen by the two filters.
    const UserList &shownList() const;
    // Entry row of the shown list; null outside it.
    Entry shownEntry(int row) const;
    // The row of the user in the shown list, -1 when it is not shown.
    int shownRowOf(int64_t userId) const;
    // The count label: every listed participant, whatever the filters show.
    QString listNumberText() const;

    // --- filters and sorts -------------------------------------------------------------------------
    bool isShowNoMic() const { return m_isShowNoMic; }
    bool isShowNoCamera() const { return m_isShowNoCamera; }
    // The check boxes: each flips its flag.
    void isDisplayWithoutMicUsr();
    void isDisplayWithoutCameraUsr();
    Sort activeSort() const { return m_sort; }
    bool isDurationDescending() const { return m_sort == Sort::Duration; }
    bool ismMedalDescending() const { return m_sort == Sort::Medal; }
    bool ismgoStageDescending() const { return m_sort == Sort::Stage; }
    // The sort buttons: each toggles its key between descending and off.
    void sortByOnlineDuration() { toggleSort(Sort::Duration); }
    void sortByReward() { toggleSort(Sort::Medal); }
    void sortByNumberOfStage() { toggleSort(Sort::Stage); }
    // Sorts a list in the row order of the active sort: the teacher side first in its order, then
    // the students, the larger key first, equal keys in their previous order.
    void sortUserListArray(UserList &list) const;

    // --- what the room hands over --------------------------------------------------------------------
    // Rebuilds the list from the room's whole participant list.
    void getUserListArray(const UserList &users);
    // A participant joined or its record changed.
    void updateUserListArray(const Entry &user);
    // A participant left.
    void removeUserFromArray(const Entry &user);
    void removeUser(int64_t userId);
    // An answer to a behaviour request: key the user id as decimal text, json
    // {"code": 200, "data": {"duration": s, "podium": n}}.
    void OnRequestResultString(const std::string &key, const std::string &json);
    // A praise count: "result" (0 on success), "number" (the count as text), "userId".
    void takePraiseCount(const QVariantMap &userInfo);
    // The rows whose seat state the seat lists decide have changed: every shown row is reported
    // as changed, without a rebuild.
    void seatsChanged();

signals:
    // The shown list was rebuilt as a whole.
    void listReset();
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    // The number of listed participants, or the students among them, may have changed: the
    // count label and the all-on and all-off buttons follow.
    void countChanged();

private:
    void toggleSort(Sort sort);
    void refreshUserList();
    // Asks the class for the entry's praise count and online record.
    void askFigures(const Entry &entry);
    int indexOf(const UserList &list, int64_t userId) const;
    // Reports how the user's row moved in the shown list from before to now.
    void reportRow(int before, int64_t userId);
    void reportChangedRows(int64_t userId);

    RoomAccess m_room;
    UserList m_initialArray;
    UserList m_userListArray;
    UserList m_hasAudioArray;
    UserList m_hasCameraArray;
    UserList m_hasAudAndCamArray;
    bool m_isShowNoMic = true;
    bool m_isShowNoCamera = true;
    Sort m_sort = Sort::None;
};
