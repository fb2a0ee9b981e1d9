/*
 * Shared helpers for tests of the participant list: listEntry builds the input, idsOf reduces a
 * list to something comparable, and ModelReports logs the model's signals as text, so that a test
 * can compare both the resulting order and the steps that led to it.
 */
#pragma once

#include "bridge/RoomUserInfo.h"
#include "participants/UserListModel.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// A list entry as the tab bar hands it over: a copy of a library record.
inline std::shared_ptr<RoomUserInfo> listEntry(int64_t id,
                                               const QString &name,
                                               int32_t role = 0,
                                               uint32_t status
                                               = UserStatus::HasMicrophone | UserStatus::HasCamera,
                                               int32_t clientType = ClientType::Mac)
{
    UserInfo record;
    record.m_userId = id;
    record.m_name = name.toStdString();
    record.m_role = role;
    record.m_status = status;
    record.m_clientType = clientType;
    auto entry = RoomUserInfo::userInfoWithData(&record);
    // Id and name are set on the entry as well as in the record, so both agree; idsOf reads the
    // record's.
    entry->setUserId(id);
    entry->setUserName(name);
    return entry;
}

// The user ids of a list, in order.
inline std::vector<int64_t> idsOf(const UserListModel::UserList &list)
{
    std::vector<int64_t> ids;
    for (const auto &entry : list)
        ids.push_back(entry->userInfo()->m_userId);
    return ids;
}

// What a list model reported, in order: "reset", "insert 3", "remove 2", "change 1", "count".
struct ModelReports
{
    std::vector<std::string> seen;

    explicit ModelReports(UserListModel &model)
    {
        // The lambdas capture this and have no receiver object to end the connection, so the log
        // must stay in place, neither moved nor destroyed, while the model can still emit.
        QObject::connect(&model, &UserListModel::listReset, [this] { seen.push_back("reset"); });
        QObject::connect(&model, &UserListModel::rowInserted, [this](int row) {
            seen.push_back("insert " + std::to_string(row));
        });
        QObject::connect(&model, &UserListModel::rowRemoved, [this](int row) {
            seen.push_back("remove " + std::to_string(row));
        });
        QObject::connect(&model, &UserListModel::rowChanged, [this](int row) {
            seen.push_back("change " + std::to_string(row));
        });
        QObject::connect(&model, &UserListModel::countChanged, [this] { seen.push_back("count"); });
    }
    // Returns the log and empties it, so each call covers only what was reported since the last
    // one.
    std::vector<std::string> take() { return std::exchange(seen, {}); }
};
