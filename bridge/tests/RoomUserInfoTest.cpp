/*
 * Checks how a record is built from the library's UserInfo, and how the role, status and client
 * type numbers are read. The record tests start from one filled-in user, hand it over by pointer,
 * then change or destroy the source, or drop the data of one record, to see what is still held.
 * The bit tests need no record: they set a single field on a fresh UserInfo, or pass a bare client
 * type.
 */
#include "bridge/RoomUserInfo.h"
#include "bridge/UserInfoBits.h"

#include <gtest/gtest.h>

namespace {

// No field set here is zero or empty, so a value that was copied can be told from one that was
// left out.
UserInfo someUser()
{
    UserInfo user;
    user.m_userId = 42;
    user.m_name = "王小明";
    user.m_role = 0x2;
    user.m_groupId = 3;
    user.m_status = 0x8005;
    user.m_clientType = 11;
    user.m_appVersion = "1.0.0";
    user.m_joinTime = 1700000000000;
    user.m_avatarUrl = "https://example.org/a.png";
    user.m_extData = "{}";
    return user;
}

TEST(RoomUserInfoTest, NullGivesAnEmptyRecord)
{
    // A null source still yields a record object, so whether there is data shows in userInfo() and
    // not in the record pointer.
    const auto record = RoomUserInfo::userInfoWithData(nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->userInfo(), nullptr);
    EXPECT_TRUE(record->userName().isEmpty());
    EXPECT_EQ(record->userId(), 0);
    EXPECT_EQ(record->clientType(), 0);
}

TEST(RoomUserInfoTest, KeepsItsOwnCopyOfTheLibrarysRecord)
{
    // The source lives on the heap so that it can really be destroyed. The changes before that
    // would show through a record that merely kept the pointer.
    auto library = std::make_unique<UserInfo>(someUser());
    const auto record = RoomUserInfo::userInfoWithData(library.get());
    library->m_status = 0;
    library->m_name = "changed";
    library.reset(); // the library drops its record

    const UserInfo *copy = record->userInfo();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_userId, 42);
    EXPECT_EQ(copy->m_name, "王小明");
    EXPECT_EQ(copy->m_role, 0x2);
    EXPECT_EQ(copy->m_groupId, 3);
    EXPECT_EQ(copy->m_status, 0x8005u);
    EXPECT_EQ(copy->m_clientType, 11);
    EXPECT_EQ(copy->m_appVersion, "1.0.0");
    EXPECT_EQ(copy->m_joinTime, 1700000000000);
    // These two are set in the source yet stay empty in the copy. Likewise userId() below gives 0
    // although the copied m_userId is 42.
    EXPECT_TRUE(copy->m_avatarUrl.empty());
    EXPECT_TRUE(copy->m_extData.empty());
    EXPECT_EQ(record->userName(), QString("王小明"));
    EXPECT_EQ(record->clientType(), 11);
    EXPECT_EQ(record->userId(), 0);
}

TEST(RoomUserInfoTest, NameThatIsNotUtf8GivesNoUserName)
{
    // Two bytes that never occur in UTF-8, a lead byte cut off after valid "ab", and a three-byte
    // character missing its last byte. The second shows that the valid beginning is not kept as a
    // name, while the raw bytes stay in m_name.
    const std::string broken[] = {"\xff\xfe", "ab\xc3", "\xe4\xb8"};
    for (const std::string &bytes : broken) {
        UserInfo user = someUser();
        user.m_name = bytes;
        const auto record = RoomUserInfo::userInfoWithData(&user);
        EXPECT_TRUE(record->userName().isEmpty());
        EXPECT_EQ(record->userInfo()->m_name, bytes);
    }
}

TEST(RoomUserInfoTest, CopiesOwnTheirRecords)
{
    const UserInfo user = someUser();
    const auto record = RoomUserInfo::userInfoWithData(&user);
    record->setLikeNumber("12");
    RoomUserInfo copy = *record;
    // Emptying the original after the copy was taken shows that the two do not share one UserInfo.
    record->setUserInfo(nullptr);
    ASSERT_NE(copy.userInfo(), nullptr);
    EXPECT_EQ(copy.userInfo()->m_userId, 42);
    EXPECT_EQ(copy.likeNumber(), QString("12"));
    EXPECT_EQ(record->userInfo(), nullptr);
}

TEST(UserInfoBitsTest, ReadsRolesStatusAndClientTypes)
{
    struct Case
    {
        int32_t role;
        bool teacher;
        bool teacherSide;
        bool device;
    } roles[] = {{0, false, false, false},
                 {0x1, true, true, false},
                 {0x2, false, true, false},
                 {0x4, false, true, false},
                 {0x8, false, false, false},
                 {0x10, false, false, true}};
    for (const Case &c : roles) {
        UserInfo user;
        user.m_role = c.role;
        EXPECT_EQ(UserInfoBits::isTeacher(user), c.teacher) << c.role;
        EXPECT_EQ(UserInfoBits::isTeacherSide(user), c.teacherSide) << c.role;
        EXPECT_EQ(UserInfoBits::isDevice(user), c.device) << c.role;
    }
    UserInfo user;
    user.m_status = UserInfoBits::HandRaised | UserInfoBits::MicrophoneOpen;
    EXPECT_TRUE(UserInfoBits::hasStatus(user, UserInfoBits::HandRaised));
    EXPECT_TRUE(UserInfoBits::hasStatus(user, UserInfoBits::MicrophoneOpen));
    EXPECT_FALSE(UserInfoBits::hasStatus(user, UserInfoBits::CameraOpen));
    // The status holds exactly two bits, so asking for a third must fail even though the status is
    // not zero.
    EXPECT_FALSE(UserInfoBits::hasStatus(user, UserInfoBits::DeviceSwitchStatus));

    // No row has both flags true, and 3, 12 and -1 have neither, so an unlisted type must not fall
    // into one of the groups by default.
    struct Client
    {
        int32_t type;
        bool icon;
        bool invited;
    } clients[] = {{0, true, false},
                   {11, true, false},
                   {7, true, false},
                   {10, true, false},
                   {1, false, true},
                   {2, false, true},
                   {16, false, true},
                   {17, false, true},
                   {3, false, false},
                   {12, false, false},
                   {-1, false, false}};
    for (const Client &c : clients) {
        EXPECT_EQ(UserInfoBits::hasDeviceIcon(c.type), c.icon) << c.type;
        EXPECT_EQ(UserInfoBits::opensByInvitation(c.type), c.invited) << c.type;
    }
}

} // namespace
