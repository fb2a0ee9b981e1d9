#pragma once

#include "bridge/RoomUserInfo.h"
#include "participants/EjectUserWindow.h"
#include "participants/ParticipantActions.h"
#include "participants/StuUserListWindow.h"
#include "participants/UserListModel.h"
#include "participants/UserListTableModel.h"
#include "roomstate/RoomAccess.h"
#include "ui/CustomButton.h"
#include "ui/StateButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTableView>
#include <QVariantMap>

#include <memory>
#include <string>

class UserListHost;

// The teacher's participant list: a floating window with the count label, the three sort
// buttons, the two device filters, the all-on and all-off buttons, and one row per participant
// (UserListRow) whose buttons carry the participant actions (ParticipantActions). The list itself
// is UserListModel; this window shows it and turns clicks into actions. Main thread only.
class UserListWindow : public WindowController
{
    Q_OBJECT
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;

    // The facade and state default to the process's own, the host to the one the room installed.
    explicit UserListWindow(QWidget *parent = nullptr,
                            RoomAccess room = RoomAccess(),
                            UserListHost *host = nullptr);

    UserListModel *model() const { return m_model; }
    ParticipantActions &actions() { return m_actions; }

    // --- what the tab bar and the room hand over -------------------------------------------------
    void getUserListArray(const UserList &users);
    void updateUserListArray(const std::shared_ptr<RoomUserInfo> &user);
    void removeUserFromArray(const std::shared_ptr<RoomUserInfo> &user);
    const UserList &userList() const { return m_model->userListArray(); }
    // Re-evaluates the all-on and all-off buttons.
    void updateAskersOnOffStatus();
    // A behaviour-request answer; the last answer with data per user id is also kept as it came.
    void OnRequestResultString(const std::string &strUserId, const std::string &strJson);
    QVariantMap statisticsOf(const QString &userId) const
    {
        return m_statistics.value(userId).toMap();
    }

    // --- controls ------------------------------------------------------------------------------------
    QTableView *userTableView() const { return m_userTableView; }
    UserListTableModel *tableModel() const { return m_tableModel; }
    QLabel *listNumberTF() const { return m_listNumberTF; }
    CustomButton *alltakeonBtn() const { return m_alltakeonBtn; }
    CustomButton *alltakeoffBtn() const { return m_alltakeoffBtn; }
    CustomButton *displayMicUserBtn() const { return m_displayMicUserBtn; }
    CustomButton *displayCamUserBtn() const { return m_displayCamUserBtn; }
    StateButton *sortOfDurationBtn() const { return m_sortOfDurationBtn; }
    StateButton *sortOfRewardBtn() const { return m_sortOfRewardBtn; }
    StateButton *sortOfStageBtn() const { return m_sortOfStageBtn; }
    EjectUserWindow *ejectUserWindow() const { return m_ejectUserWindow; }

    // A press on the element at a position of a shown row, as the row's button would act.
    void pressRowElement(int row, UserListRow::Position position);
    void takeAllUserOnAskView();
    void takeAllUserOffAskView();
    void kickOutUser(int row);

protected:
    void windowDidLoad() override;
    void showEvent(QShowEvent *event) override;

private:
    // The controls and the table, made with the window so that the list fills before it shows.
    void buildContent();
    void refreshCount();
    void showFilterImages();

    ParticipantActions m_actions;
    QPointer<UserListModel> m_model;
    QPointer<UserListTableModel> m_tableModel;
    QVariantMap m_statistics;
    QPointer<QTableView> m_userTableView;
    QPointer<QLabel> m_listNumberTF;
    QPointer<CustomButton> m_alltakeonBtn;
    QPointer<CustomButton> m_alltakeoffBtn;
    QPointer<CustomButton> m_displayMicUserBtn;
    QPointer<CustomButton> m_displayCamUserBtn;
    QPointer<StateButton> m_sortOfStageBtn;
    QPointer<StateButton> m_sortOfRewardBtn;
    QPointer<StateButton> m_sortOfDurationBtn;
    QPointer<EjectUserWindow> m_ejectUserWindow;
};
