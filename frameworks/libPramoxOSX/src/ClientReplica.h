#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace pramox {

// A client's picture of its class: the participants' records and the presenter, as the events
// delivered so far describe them. The heart-beat thread changes it; any thread may read it.
// Every record keeps its address for the client's life, so a pointer handed out never dangles.
class ClientReplica
{
public:
    const UserInfo *find(int64_t userId) const;
    const UserInfo *mine() const;
    void list(std::vector<UserInfo> &users) const;
    int64_t myId() const { return m_myId.load(std::memory_order_acquire); }
    int64_t presenter() const { return m_presenter.load(std::memory_order_acquire); }

    // Everybody present as the join answer lists them.
    void joined(int64_t myId, const std::vector<UserInfo> &present);
    // Adds or refreshes a present user's record; answers the record's lasting address.
    const UserInfo *update(const UserInfo &user);
    void remove(int64_t userId);
    void setPresenter(int64_t userId) { m_presenter.store(userId, std::memory_order_release); }
    // Nobody present any more (left the class); records stay allocated.
    void clear();

private:
    UserInfo *record(int64_t userId);

    mutable std::shared_mutex m_mutex;
    std::map<int64_t, std::unique_ptr<UserInfo>> m_records;
    std::vector<int64_t> m_present;
    std::atomic<int64_t> m_myId{0};
    std::atomic<int64_t> m_presenter{0};
};

} // namespace pramox
