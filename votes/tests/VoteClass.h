#pragma once

#include "bridge/PramoxLibrary.h"
#include "bridge/RoomManager.h"
#include "bridge/VoteDelegate.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "votes/VoteDataManager.h"

#include <memory>
#include <vector>

namespace voteclass {

constexpr int64_t ClassId = 4242;

// One participant of a class on the stand-in service with a vote store of its own: a client, a
// facade over it that delivers the vote events to a receiver, which keeps the store current as
// the room controller does. The client goes before the facade whose sinks it holds.
struct Side : VoteDataManagerDelegate
{
    // The vote receiver the facade holds; it hands every event to its side.
    struct Receiver : voteDelegate
    {
        Side *side = nullptr;
        void OnVoteAdd(const CVoteGroup &g, int64_t) override { side->take("add", g); }
        void OnVotePublish(const CVoteGroup &g, int64_t) override { side->take("publish", g); }
        void OnVotePublishResult(const CVoteGroup &g, int64_t) override { side->take("result", g); }
        void OnVoteSubmit(const CVoteGroup &g, int64_t) override { side->take("submit", g); }
        void OnVoteDeadline(const CVoteGroup &g, int64_t) override { side->take("deadline", g); }
        void OnVoteDel(const CVoteGroup &g, int64_t) override
        {
            side->heard.push_back("del");
            side->store.removeVote(QString::fromStdString(g.m_id));
        }
        void OnVotePostUrl(const QString &url, int64_t) override
        {
            side->heard.push_back("url");
            side->postedUrls.push_back(url);
        }
        void OnVoteClose() override { side->heard.push_back("close"); }
    };

    std::unique_ptr<RoomManager> facade;
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    std::vector<ReceiverRegistration> registrations;
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    int64_t id = 0;
    std::vector<std::string> heard;
    std::vector<QString> postedUrls;

    bool open(int64_t userId, const char *role)
    {
        id = userId;
        PramoxLibrary library = PramoxLibrary::linked();
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
        auto receiver = std::make_shared<Receiver>();
        receiver->side = this;
        registrations.push_back(facade->setVoteEvent(std::move(receiver)));
        store.setFacade(facade.get());
        store.setDelegate(this);
        if (!facade->Init(pramox::makeLaunchCode(ClassId, userId, role, role)))
            return false;
        client->HeartBeat();
        return facade->Join();
    }

    int64_t myUserId() const override { return id; }

    void take(const char *event, const CVoteGroup &g)
    {
        heard.push_back(event);
        store.updateVoteData(g);
    }
};

// A teacher and students in one class.
struct Class
{
    std::unique_ptr<Side> teacher = std::make_unique<Side>();
    std::vector<std::unique_ptr<Side>> students;

    bool open(int studentCount = 1)
    {
        pramox::resetService();
        if (!teacher->open(1001, "teacher"))
            return false;
        for (int i = 0; i < studentCount; ++i) {
            students.push_back(std::make_unique<Side>());
            if (!students.back()->open(2001 + i, "student"))
                return false;
        }
        pump();
        return true;
    }

    void pump()
    {
        for (int i = 0; i < 5; ++i) {
            teacher->client->HeartBeat();
            for (auto &s : students)
                s->client->HeartBeat();
        }
    }

    ~Class()
    {
        students.clear();
        teacher.reset();
        pramox::resetService();
    }
};

} // namespace voteclass
