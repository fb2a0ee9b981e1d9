#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// The chat events of the heart beat, taken in slices. The library hands over everything that
// arrived in one call; a burst of a thousand messages read and laid out in that call would hold
// the main thread for far too long. The inbox queues messages and recalls in their order and
// files them into the chat store on later turns of the event loop, at most SliceMilliseconds of
// work a turn, then asks for the touched lists to be reloaded. Main thread only.
class ChatInbox : public QObject
{
    Q_OBJECT
public:
    static constexpr int SliceMilliseconds = 8;
    // Queued events beyond this drop the oldest messages: the lists keep 501 lines anyway.
    static constexpr size_t MaxQueued = 4096;

    // reload(list) is called after a slice for each list it changed (0 public, 2 private).
    explicit ChatInbox(std::function<void(int32_t)> reload, QObject *parent = nullptr);

    void message(int64_t userId,
                 uint32_t role,
                 const std::string &userName,
                 int32_t msgType,
                 const std::string &msg,
                 const std::string &rich,
                 const std::string &msgID);
    void recall(const std::string &msgID);

    size_t pending() const { return m_queue.size(); }
    // Files everything queued at once.
    void drainAll();

private:
    struct Entry
    {
        bool isRecall = false;
        int64_t userId = 0;
        uint32_t role = 0;
        int32_t msgType = 0;
        std::string userName;
        std::string msg;
        std::string rich;
        std::string msgID;
    };

    void push(Entry entry);
    void slice(int budgetMs);

    std::deque<Entry> m_queue;
    QTimer m_timer;
    std::function<void(int32_t)> m_reload;
};
