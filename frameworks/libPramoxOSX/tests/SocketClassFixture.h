#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SocketService.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "testsupport/TestWait.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include <arpa/inet.h>

// A class service behind a loopback socket in this process, with a signing key of its own, and
// clients that reach it through the launch codes it issues. Events cross a real socket, so the
// helpers wait for them.
class SocketClassTest : public ::testing::Test
{
protected:
    static constexpr int64_t ClassId = 1001;

    void SetUp() override
    {
        pramox::setLogSinkForTests([this](const std::string &line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        });
        service = std::make_unique<pramox::ClassService>(std::make_unique<pramox::CodeSigner>());
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server = pramox::SocketService::start(*service, address);
        ASSERT_TRUE(server);
    }

    void TearDown() override
    {
        people.clear();
        server.reset();
        service.reset();
        pramox::setLogSinkForTests(nullptr);
    }

    // Serves the class anew, with other limits; the clients of the earlier server lose their
    // line.
    void restart(const pramox::SocketServiceLimits &limits)
    {
        server.reset();
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server = pramox::SocketService::start(*service, address, limits);
        ASSERT_TRUE(server);
    }

    // The join request of a client with the code the service issued, for a raw socket.
    pramox::Message join(int64_t user, const std::string &name, int32_t role) const
    {
        const auto identity = pramox::parseLaunchCode(code(user, name, role));
        if (!identity)
            return pramox::Message();
        return pramox::msg::Join{.classId = identity->classId,
                                 .userId = identity->userId,
                                 .role = identity->role,
                                 .clientType = identity->clientType,
                                 .name = identity->name,
                                 .className = identity->className,
                                 .mac = identity->mac};
    }

    std::string
    code(int64_t user, const std::string &name, int32_t role, int64_t classId = ClassId) const
    {
        pramox::LaunchCode identity;
        identity.classId = classId;
        identity.userId = user;
        identity.name = name;
        identity.role = role;
        return service->issueLaunchCode(identity, server->address());
    }

    // A client that has taken launchCode and asked to join; its recorder holds what it heard
    // up to the join answer.
    Participant &open(const std::string &launchCode)
    {
        auto p = std::make_unique<Participant>();
        p->client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
        p->events.attach(*p->client);
        EXPECT_TRUE(p->client->Init(launchCode));
        p->client->Join();
        EXPECT_TRUE(waitFor(*p, "OnRoomJoin"));
        people.push_back(std::move(p));
        return *people.back();
    }

    // Lets a user in with the code the service issued, and empties every recorder.
    Participant &enter(int64_t user, const std::string &name, int32_t role)
    {
        Participant &p = open(code(user, name, role));
        p.id = user;
        settle();
        for (auto &person : people)
            person->events.clear();
        return p;
    }

    // Beats the client until a line that begins with prefix arrives; false when the deadline of
    // a wait passed first.
    static bool waitFor(Participant &p, const std::string &prefix)
    {
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        while (std::chrono::steady_clock::now() < deadline) {
            p.client->HeartBeat();
            if (!p.events.matching(prefix).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Delivers to everybody what the service has sent them so far. The service writes a client's
    // waiting events before its answer to that client's request, and the client's line queues
    // what it reads in order; so once a request without effect (the data centres) is answered,
    // everything sent before is in the client's queue, and its heart beats deliver it. A client
    // that is in no class hears nothing more after the answer to its join, and its line takes
    // nothing but a join: it is only beaten.
    void settle()
    {
        for (auto &person : people) {
            if (person->client->getMyUserInfo()) {
                std::vector<IDCInfo> centres;
                EXPECT_TRUE(person->client->RoomIDCGetList(centres));
            }
            while (person->client->HeartBeat() > 0)
                continue;
        }
    }

    bool logged(const std::string &part) { return loggedLines(part) > 0; }

    // How many log lines hold part.
    std::size_t loggedLines(const std::string &part)
    {
        std::lock_guard lock(logMutex);
        return std::count_if(log.begin(), log.end(), [&](const std::string &line) {
            return line.find(part) != std::string::npos;
        });
    }

    std::unique_ptr<pramox::ClassService> service;
    std::unique_ptr<pramox::SocketService> server;
    std::vector<std::unique_ptr<Participant>> people;
    std::mutex logMutex;
    std::vector<std::string> log;
};
