/*
 * Keeps a client's copy of who is in its class. m_records owns a record for each user id seen,
 * while m_present lists those in the class now; leaving drops only the id from that list. A
 * pointer from find or update therefore stays usable after its user leaves or the replica is
 * cleared. Changes to the list and records take m_mutex exclusively, lookups share it.
 */
#include "frameworks/libPramoxOSX/src/ClientReplica.h"

#include <algorithm>
#include <mutex>

namespace pramox {

namespace {

// Numeric fields are stored atomically so that a reader on another thread, holding a record it
// got earlier, never sees a torn value.
template<typename T>
void store(T &field, T value)
{
    // The callers of assign hold the lock exclusively, so no other writer comes between this
    // comparison and the store.
    if (field != value)
        std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

void assign(UserInfo &to, const UserInfo &from)
{
    store(to.m_userId, from.m_userId);
    store(to.m_role, from.m_role);
    store(to.m_groupId, from.m_groupId);
    store(to.m_status, from.m_status);
    store(to.m_clientType, from.m_clientType);
    store(to.m_joinTime, from.m_joinTime);
    // Texts change only through a rename; assigning an equal text would still race a reader.
    if (to.m_name != from.m_name)
        to.m_name = from.m_name;
    if (to.m_appVersion != from.m_appVersion)
        to.m_appVersion = from.m_appVersion;
    if (to.m_avatarUrl != from.m_avatarUrl)
        to.m_avatarUrl = from.m_avatarUrl;
    if (to.m_extData != from.m_extData)
        to.m_extData = from.m_extData;
}

} // namespace

const UserInfo *ClientReplica::find(int64_t userId) const
{
    std::shared_lock lock(m_mutex);
    if (std::find(m_present.begin(), m_present.end(), userId) == m_present.end())
        return nullptr;
    // at finds the id, because an id enters m_present only after record has made its entry.
    return m_records.at(userId).get();
}

const UserInfo *ClientReplica::mine() const
{
    return find(myId());
}

void ClientReplica::list(std::vector<UserInfo> &users) const
{
    std::shared_lock lock(m_mutex);
    users.clear();
    for (const int64_t id : m_present)
        users.push_back(*m_records.at(id));
}

// Needs the exclusive lock held by the caller, as it may insert. The record lives behind a
// unique_ptr, so its address stays the same as the map grows.
UserInfo *ClientReplica::record(int64_t userId)
{
    auto &slot = m_records[userId];
    if (!slot)
        slot = std::make_unique<UserInfo>();
    return slot.get();
}

void ClientReplica::joined(int64_t myId, const std::vector<UserInfo> &present)
{
    std::unique_lock lock(m_mutex);
    m_present.clear();
    for (const auto &user : present) {
        assign(*record(user.m_userId), user);
        // For an id given twice the later record wins, and the user is listed once.
        if (std::find(m_present.begin(), m_present.end(), user.m_userId) == m_present.end())
            m_present.push_back(user.m_userId);
    }
    m_myId.store(myId, std::memory_order_release);
    // A presenter known before this call is forgotten, so it has to be set afterwards.
    m_presenter.store(0, std::memory_order_release);
}

const UserInfo *ClientReplica::update(const UserInfo &user)
{
    std::unique_lock lock(m_mutex);
    UserInfo *r = record(user.m_userId);
    assign(*r, user);
    // An update for a user not present also adds that user to the list.
    if (std::find(m_present.begin(), m_present.end(), user.m_userId) == m_present.end())
        m_present.push_back(user.m_userId);
    return r;
}

void ClientReplica::remove(int64_t userId)
{
    std::unique_lock lock(m_mutex);
    m_present.erase(std::remove(m_present.begin(), m_present.end(), userId), m_present.end());
}

void ClientReplica::clear()
{
    std::unique_lock lock(m_mutex);
    m_present.clear();
    m_myId.store(0, std::memory_order_release);
    m_presenter.store(0, std::memory_order_release);
}

} // namespace pramox
