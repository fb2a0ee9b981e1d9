#pragma once

#include "bridge/RoomUserInfo.h"
#include "participants/ParticipantActions.h"
#include "participants/UserListTableModel.h"
#include "roomstate/RoomAccess.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVariantList>

#include <memory>

class UserListHost;

// The student's participant list: the teacher side first, then the students, each row with its
// device, name, raised hand, microphone and camera, like or medal count and the private chat
// button (where private chat with that participant is allowed). The microphone and camera
// buttons act on the student's own row only, on the student's own devices. A rebuild (opening,
// reconnecting) takes the room's whole list, sets every count to "0" and asks the class for each
// row's count; a join, change or leave of one participant moves that one row only, keeping the
// other rows and their counts, so a crowd joining costs one row and one question each.
// Main thread only.
class StuUserListWindow : public WindowController
{
    Q_OBJECT
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;

    explicit StuUserListWindow(QWidget *parent = nullptr,
                               RoomAccess room = RoomAccess(),
                               UserListHost *host = nullptr);

    void getUserListArray(const UserList &users);
    // One participant joined, changed or left: users is the room's list after the change. The
    // user's row is put where a rebuild would put it (or taken out when the user is no longer
    // listed); a new row starts at "0" and asks for its count, a changed row keeps its count.
    void updateUserListArray(const UserList &users, int64_t userId);
    const UserList &userList() const { return m_userListArray; }
    // One map per row: "id" the row's medal count, "name" the participant's name.
    const QVariantList &medalArray() const { return m_medalArray; }
    // One like count per row.
    const QStringList &favourArray() const { return m_favourArray; }
    // The praise answers: medals for student rows, likes for teacher-side rows.
    void getCurrentMedalNumber(const QVariantMap &userInfo);
    void GetThumsLabelNumber(const QVariantMap &userInfo);

    QTableView *userTableView() const { return m_userTableView; }
    UserListTableModel *tableModel() const { return m_tableModel; }
    QLabel *listNumberTF() const { return m_listNumberTF; }

    // A press on the element at a position of a row.
    void pressRowElement(int row, UserListRow::Position position);

protected:
    void windowDidLoad() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildContent();
    UserListRow rowAt(int row) const;
    void reloadRows();
    int rowOfUser(int64_t userId) const;
    void askCount(const std::shared_ptr<RoomUserInfo> &entry);
    void showCount();

    ParticipantActions m_actions;
    UserList m_userListArray;
    QVariantList m_medalArray;
    QStringList m_favourArray;
    QPointer<UserListTableModel> m_tableModel;
    QPointer<QTableView> m_userTableView;
    QPointer<QLabel> m_listNumberTF;
};
