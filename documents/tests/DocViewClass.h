#pragma once

#include "bridge/PramoxLibrary.h"
#include "bridge/RoomManager.h"
#include "documents/DocView.h"
#include "documents/tests/DocQuestions.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "testsupport/TestWait.h"

#include <QDeadlineTimer>
#include <QThread>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace docviewclass {

constexpr int64_t ClassId = 77;
constexpr int64_t TeacherId = 1001;
constexpr int64_t StudentId = 2002;

// One participant of a class on the stand-in service with a document view of its own: a client,
// a facade over it that delivers the document events to the view, my record, and the room's
// windows as questions the test answers. The client goes before the facade whose sinks it holds.
struct Side
{
    std::unique_ptr<RoomManager> facade;
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    std::vector<ReceiverRegistration> registrations;
    UserInfo me;
    QuestionRoom questions;
    DocView view;

    bool open(int64_t userId, const char *role)
    {
        view.setRoom(&questions);
        PramoxLibrary library = PramoxLibrary::linked();
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
        registrations.push_back(facade->setDocEvent(&view));
        view.setFacade(facade.get());
        view.resize(800, 600);
        me.m_userId = userId;
        me.m_role = std::string(role) == "teacher" ? UserRole::Teacher : 0;
        view.setMyUser(&me);
        if (!facade->Init(pramox::makeLaunchCode(ClassId, userId, role, role)))
            return false;
        client->HeartBeat();
        return facade->Join();
    }
};

// A teacher and a student in one class.
struct Class
{
    std::unique_ptr<Side> teacher = std::make_unique<Side>();
    std::unique_ptr<Side> student = std::make_unique<Side>();

    bool open()
    {
        pramox::resetService();
        if (!teacher->open(TeacherId, "teacher") || !student->open(StudentId, "student"))
            return false;
        pump();
        return true;
    }

    void pump()
    {
        for (int i = 0; i < 5; ++i) {
            teacher->client->HeartBeat();
            student->client->HeartBeat();
        }
    }

    // The teacher adds a whiteboard, presents and shows it to the class; answers its id.
    uint32_t showWhiteboard()
    {
        EXPECT_TRUE(teacher->facade->DocNewWhiteboard(QStringLiteral("白板"), false));
        pump();
        EXPECT_FALSE(teacher->view.blackboardArray().isEmpty());
        if (teacher->view.blackboardArray().isEmpty())
            return 0;
        const uint32_t board = teacher->view.blackboardArray().last()->docid();
        EXPECT_TRUE(teacher->facade->RoomSetPresentor(TeacherId));
        EXPECT_TRUE(teacher->facade->DocGotoPage(board, 0, true));
        pump();
        return board;
    }

    // Pumps until the condition holds or the wait's deadline passes. The event loop does not
    // run here: the views' own timers stay where the test left them.
    template<typename Condition>
    bool pumpUntil(Condition condition)
    {
        QDeadlineTimer deadline(TestWait::deadlineMs());
        while (!deadline.hasExpired()) {
            pump();
            if (condition())
                return true;
            QThread::msleep(5);
        }
        return false;
    }

    ~Class()
    {
        student.reset();
        teacher.reset();
        pramox::resetService();
    }
};

} // namespace docviewclass
