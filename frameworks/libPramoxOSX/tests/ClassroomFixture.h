#pragma once

#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// One participant played by a test: a client of the embedded class service and what it heard.
struct Participant
{
    std::unique_ptr<pramox::RoutineClient> client;
    EventRecorder events;
    int64_t id = 0;

    IRoutine *operator->() { return client.get(); }
};

// A fresh embedded service with a clock the test moves (the clients count the lesson on it too),
// and helpers to let people into a class and deliver what they were sent.
class ClassroomTest : public ::testing::Test
{
protected:
    static constexpr int64_t ClassId = 1001;

    void SetUp() override
    {
        pramox::resetService();
        pramox::setServiceClock([this] { return now.load(); });
    }

    void TearDown() override
    {
        people.clear();
        pramox::resetService();
    }

    // Opens a client, lets it into the class and delivers its welcome; everybody's queues are
    // emptied afterwards, so each test starts from quiet recorders.
    Participant &
    enter(int64_t id, const std::string &name, const std::string &role, int64_t classId = ClassId)
    {
        auto p = std::make_unique<Participant>();
        p->client
            = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded(), serialised);
        p->id = id;
        p->client->setClock([this] { return now.load(); });
        p->events.attach(*p->client);
        EXPECT_TRUE(p->client->Init(pramox::makeLaunchCode(classId, id, name, role)));
        p->client->HeartBeat();
        EXPECT_TRUE(p->client->Join()) << name;
        people.push_back(std::move(p));
        pump();
        for (auto &person : people)
            person->events.clear();
        return *people.back();
    }

    // Lets somebody in without emptying anybody's recorder: the newcomer's holds its welcome,
    // which carries everything the class keeps.
    Participant &
    arrive(int64_t id, const std::string &name, const std::string &role, int64_t classId = ClassId)
    {
        auto p = std::make_unique<Participant>();
        p->client
            = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded(), serialised);
        p->id = id;
        p->client->setClock([this] { return now.load(); });
        p->events.attach(*p->client);
        EXPECT_TRUE(p->client->Init(pramox::makeLaunchCode(classId, id, name, role)));
        EXPECT_TRUE(p->client->Join()) << name;
        p->client->HeartBeat();
        people.push_back(std::move(p));
        return *people.back();
    }

    // Delivers every participant's queued events.
    void pump()
    {
        for (auto &person : people) {
            if (person->client) // null once a test ended its process
                person->client->HeartBeat();
        }
    }

    // Read on the service's media player threads too.
    std::atomic<int64_t> now = 1'700'000'000'000;
    bool serialised = false;
    std::vector<std::unique_ptr<Participant>> people;
};
