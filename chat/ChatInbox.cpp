/*
 * Queues chat events and files them into the shared chat store from a zero-delay timer. message()
 * and recall() both end in push(), which arms the timer; slice() empties the queue from the front
 * until its time is up and arms the timer again for the rest. One queue for both kinds keeps a
 * recall behind the message it names.
 */
#include "chat/ChatInbox.h"

#include "chat/ChatDataManager.h"

#include <climits>

ChatInbox::ChatInbox(std::function<void(int32_t)> reload, QObject *parent)
    : QObject(parent)
    , m_reload(std::move(reload))
{
    setObjectName("chatInbox");
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { slice(SliceMilliseconds); });
}

void ChatInbox::message(int64_t userId,
                        uint32_t role,
                        const std::string &userName,
                        int32_t msgType,
                        const std::string &msg,
                        const std::string &rich,
                        const std::string &msgID)
{
    // The values follow the field order of Entry, so reordering that struct means changing this
    // line.
    push({false, userId, role, msgType, userName, msg, rich, msgID});
}

void ChatInbox::recall(const std::string &msgID)
{
    Entry entry;
    entry.isRecall = true;
    entry.msgID = msgID;
    push(std::move(entry));
}

void ChatInbox::push(Entry entry)
{
    // Makes room for one entry by dropping one message. If the queue holds nothing but recalls,
    // none is dropped and it grows past MaxQueued.
    if (m_queue.size() >= MaxQueued) {
        // The oldest message goes; a queued recall stays, it may name a line already filed.
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (!it->isRecall) {
                m_queue.erase(it);
                break;
            }
        }
    }
    m_queue.push_back(std::move(entry));
    if (!m_timer.isActive())
        m_timer.start();
}

void ChatInbox::drainAll()
{
    // The queue is about to be emptied here, so the pending turn is not needed.
    m_timer.stop();
    slice(INT_MAX);
}

void ChatInbox::slice(int budgetMs)
{
    ChatDataManager *store = ChatDataManager::sharedInstanced();
    QElapsedTimer clock;
    clock.start();
    // Indexed by list number, 0 and 2, so slot 1 stays unused. touch() ignores other numbers,
    // which would otherwise index outside the array.
    bool touched[3] = {false, false, false};
    const auto touch = [&touched](int32_t list) {
        if (list == ChatDataManager::PublicList || list == ChatDataManager::PrivateList)
            touched[list] = true;
    };
    // The time is checked between entries, so one slow entry can overrun the budget but is still
    // filed whole.
    while (!m_queue.empty() && clock.elapsed() < budgetMs) {
        const Entry entry = std::move(m_queue.front());
        m_queue.pop_front();
        if (entry.isRecall) {
            touch(store->censorMsgWithMsgId(entry.msgID));
        } else if (store->loadDataWithChatStr(entry.rich,
                                              entry.msg,
                                              entry.userName,
                                              entry.msgType,
                                              entry.userId,
                                              entry.msgID,
                                              entry.role)) {
            touch(entry.msgType);
        }
    }
    // Armed before the reload callbacks run, so the rest of the queue is already scheduled
    // whatever they do.
    if (!m_queue.empty())
        m_timer.start();
    if (!m_reload)
        return;
    // A list is reloaded once per slice, however many of its lines changed.
    for (int32_t list : {ChatDataManager::PublicList, ChatDataManager::PrivateList}) {
        if (touched[list])
            m_reload(list);
    }
}
