#pragma once

#include "bridge/PramoxLibrary.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

// A member of a class on the stand-in's embedded service: its own client, and a facade over it
// that has joined the class. The client outlives the facade that points at it.
struct ClassMember
{
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    std::unique_ptr<RoomManager> facade;

    ClassMember(int64_t id, const char *name, const char *role, int32_t classNo = 4242)
    {
        PramoxLibrary library = PramoxLibrary::linked();
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
        EXPECT_TRUE(facade->Init(pramox::makeLaunchCode(classNo, id, name, role)));
        client->HeartBeat();
        EXPECT_TRUE(facade->Join());
        client->HeartBeat();
    }
};

// A class of three on a fresh service: the teacher 王老师 (1), the assistant 李老师 (2) and the
// student 小明 (7). `Member` is ClassMember or a type built on it that records more events.
template<typename Member = ClassMember>
class ClassOfThree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pramox::resetService();
        teacher = std::make_unique<Member>(1, "王老师", "teacher");
        assistant = std::make_unique<Member>(2, "李老师", "assistant");
        student = std::make_unique<Member>(7, "小明", "student");
        pump();
    }
    void TearDown() override
    {
        student.reset();
        assistant.reset();
        teacher.reset();
        pramox::resetService();
    }
    // Five heart beats of every member; with `deliver`, the main thread's queued calls (events
    // the receivers hopped over) run after each round.
    void pump()
    {
        for (int i = 0; i < 5; ++i) {
            for (Member *m : {teacher.get(), assistant.get(), student.get()})
                m->client->HeartBeat();
            if (deliver)
                QCoreApplication::processEvents();
        }
    }

    bool deliver = false;
    std::unique_ptr<Member> teacher, assistant, student;
};
