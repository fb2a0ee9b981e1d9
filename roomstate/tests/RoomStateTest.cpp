#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/RoomState.h"

#include <set>
#include <string_view>

#include <gtest/gtest.h>

namespace {

class RoomStateTest : public ::testing::Test
{
protected:
    void SetUp() override { clearDefaults(); }
    void TearDown() override { clearDefaults(); }

    static void clearDefaults()
    {
        for (const ClassSettingRow &row : ClassSettings::rows())
            UserDefaults::standardUserDefaults().removeObjectForKey(row.defaultsKey);
    }
    static QString stored(const ClassSettingRow &row)
    {
        return UserDefaults::standardUserDefaults().stringForKey(row.defaultsKey);
    }
};

} // namespace

// What each form keeps of a room-data value, and what the user default gets.
TEST_F(RoomStateTest, AReceivedSettingIsKeptAndStoredInTheFormOfItsRow)
{
    const struct
    {
        const char *key;
        int64_t received;
        int64_t kept;
        const char *stored;
    } cases[] = {
        // A flag is the low byte; the user default keeps the whole value.
        {RoomDataKeys::SeatWithHand, 1, 1, "1"},
        {RoomDataKeys::SeatWithHand, 0x100, 0, "256"},
        {RoomDataKeys::SeatWithHand, 0x102, 1, "258"},
        // The end of class by itself keeps only the low byte in the user default.
        {RoomDataKeys::LiveLapseStop, 0x101, 1, "1"},
        {RoomDataKeys::LiveLapseStop, 0x100, 0, "0"},
        // Minutes are the low 32 bits.
        {RoomDataKeys::LiveLapseStopMins, 45, 45, "45"},
        {RoomDataKeys::LiveLapseStopMins, 0x10000002DLL, 45, "4294967341"},
        {RoomDataKeys::VideoResolutionIndex, 0x100000003LL, 0x100000003LL, "4294967299"},
        // The frame rate: an index below 3 as it is, a frame rate as its index.
        {RoomDataKeys::VideoFpsIndex, 2, 2, "2"},
        {RoomDataKeys::VideoFpsIndex, 15, 0, "0"},
        {RoomDataKeys::VideoFpsIndex, 20, 1, "1"},
        {RoomDataKeys::VideoFpsIndex, 25, 2, "2"},
    };
    RoomState state;
    for (const auto &c : cases) {
        const ClassSettingRow *row = ClassSettings::rowForRoomDataKey(c.key);
        ASSERT_TRUE(row) << c.key;
        state.takeClassSetting(*row, c.received);
        EXPECT_EQ(state.classSetting(row->setting), c.kept) << c.key << " " << c.received;
        EXPECT_EQ(stored(*row), c.stored) << c.key << " " << c.received;
    }
    EXPECT_EQ(state.endClassTime(), 45u);
    EXPECT_FALSE(ClassSettings::rowForRoomDataKey("class.config.unknown"));
    EXPECT_FALSE(
        ClassSettings::rowForRoomDataKey(ClassSettings::row(ClassSetting::Anno).defaultsKey));
}

// Every setting and every device choice is kept under a user-defaults key of its own, so that no
// value is stored over another.
TEST_F(RoomStateTest, EveryStoredValueHasAUserDefaultsKeyOfItsOwn)
{
    std::set<std::string_view> keys;
    for (const ClassSettingRow &row : ClassSettings::rows())
        EXPECT_TRUE(keys.insert(row.defaultsKey).second) << row.defaultsKey;
    for (const DeviceChoice choice :
         {DeviceChoice::SelectMic, DeviceChoice::SelectSpeaker, DeviceChoice::SelectCamera}) {
        const char *key = ClassSettings::defaultsKey(choice);
        EXPECT_TRUE(key && *key) << int(choice);
        EXPECT_TRUE(keys.insert(key).second) << key;
    }
}

TEST_F(RoomStateTest, TheStateMadeLastIsTheSharedOne)
{
    EXPECT_FALSE(RoomState::shareRoomState());
    {
        RoomState first;
        EXPECT_EQ(RoomState::shareRoomState(), &first);
        {
            RoomState second;
            EXPECT_EQ(RoomState::shareRoomState(), &second);
        }
        EXPECT_FALSE(RoomState::shareRoomState());
    }
    EXPECT_FALSE(RoomState::shareRoomState());
}
