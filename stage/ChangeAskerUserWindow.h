#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <optional>

// The seat replacement dialog, offered when the stage is full: the user to be seated and the
// users who hold a seat. It lists them and offers no choice of whom to replace.
class ChangeAskerUserWindow : public WindowController
{
    Q_OBJECT
public:
    explicit ChangeAskerUserWindow(const QString &windowNibName = "ChangeAskerUserWindow",
                                   QWidget *parent = nullptr);

    void settingContent() {}
    // Keeps a copy of the record of the user to be seated.
    void setChangeUser(const UserInfo *user);
    const std::optional<UserInfo> &changeUser() const { return m_changeUser; }
    // Shows the users who hold a seat: the entries of the teacher and interactive seat lists.
    void refreshUserListArray(const QStringList &seatedEntries);
    const QStringList &userListArray() const { return m_userListArray; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void showContent();

    std::optional<UserInfo> m_changeUser;
    QStringList m_userListArray;
    QPointer<QLabel> m_textLabel;
};
