#include "participants/UserListWindow.h"

#include <QJsonDocument>
#include <QJsonObject>

UserListWindow::UserListWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("UserListWindow");
}

void UserListWindow::getUserListArray(const UserList &users)
{
    m_users = users;
}

void UserListWindow::updateUserListArray(const std::shared_ptr<RoomUserInfo> &user)
{
    for (auto &entry : m_users) {
        if (entry->userId() == user->userId()) {
            entry = user;
            return;
        }
    }
    m_users.append(user);
}

void UserListWindow::removeUserFromArray(const std::shared_ptr<RoomUserInfo> &user)
{
    m_users.removeIf([&](const auto &entry) { return entry->userId() == user->userId(); });
}

StuUserListWindow::StuUserListWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("StuUserListWindow");
}

void UserListWindow::OnRequestResultString(const std::string &strUserId, const std::string &strJson)
{
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray::fromStdString(strJson)).object();
    const QJsonObject data = reply.value("data").toObject();
    if (data.isEmpty())
        return;
    m_statistics.insert(QString::fromStdString(strUserId),
                        QVariantMap{{"duration", data.value("duration").toVariant()},
                                    {"podium", data.value("podium").toVariant()}});
}
