#include "bridge/tests/RecordingWorld.h"
#include "roomstate/RoomAccess.h"
#include "roomstate/RoomState.h"

#include <gtest/gtest.h>

// What was given is answered over the process's own, each on its own: a test may give the facade
// alone and read the room made last.
TEST(RoomAccessTest, AnswersWhatWasGivenElseTheProcesssOwn)
{
    RecordingWorld world;
    RoomManager *own = RoomManager::shareRoomManager();
    RoomState given;
    RoomState shared;
    ASSERT_EQ(RoomState::shareRoomState(), &shared);
    const struct
    {
        RoomManager *facade;
        const RoomState *state;
        RoomManager *answeredFacade;
        const RoomState *answeredState;
    } cases[] = {
        {nullptr, nullptr, own, &shared},
        {&world.manager, nullptr, &world.manager, &shared},
        {nullptr, &given, own, &given},
        {&world.manager, &given, &world.manager, &given},
    };
    for (const auto &c : cases) {
        const RoomAccess access(c.facade, c.state);
        EXPECT_EQ(&access.facade(), c.answeredFacade) << c.facade << " " << c.state;
        EXPECT_EQ(access.state(), c.answeredState) << c.facade << " " << c.state;
        // A copy works with the same class; what was given is handed on as it was given.
        const RoomAccess copy = access;
        EXPECT_EQ(&copy.facade(), c.answeredFacade);
        EXPECT_EQ(copy.givenFacade(), c.facade);
        EXPECT_EQ(copy.givenState(), c.state);
    }
}

// The shared state is looked up at each call: none before the room exists, then the room's, and
// none again once it has gone.
TEST(RoomAccessTest, FollowsTheRoomMadeLast)
{
    const RoomAccess access;
    EXPECT_EQ(access.state(), nullptr);
    {
        RoomState room;
        EXPECT_EQ(access.state(), &room);
    }
    EXPECT_EQ(access.state(), nullptr);
}
