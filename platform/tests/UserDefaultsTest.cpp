/*
 * Checks that values saved through one UserDefaults come back unchanged in a second one on the
 * same path, and that absent or unparsable values read as zero, false or empty.
 */
#include "platform/UserDefaults.h"
#include "testsupport/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

TEST(UserDefaultsTest, KeepsValuesAsWrittenAcrossInstances)
{
    const QString path = TestEnvironment::root() + "/defaults/one.conf";
    {
        // The scope ends the first instance before another opens the same path, so the two never
        // overlap.
        UserDefaults defaults(path);
        // Written as text, and read back below both as the string "2" and as the integer 2.
        defaults.setObject("video.fps.index", QString("2"));
        defaults.setObject("Tollenby_lastlogfile",
                           QString("/a b/Orvandale_1.0_20260101-000000.log"));
        defaults.setObject("mirror", true);
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults again(path);
    EXPECT_EQ(again.objectForKey("video.fps.index").toString(), "2");
    EXPECT_EQ(again.integerForKey("video.fps.index"), 2);
    EXPECT_EQ(again.stringForKey("Tollenby_lastlogfile"), "/a b/Orvandale_1.0_20260101-000000.log");
    EXPECT_TRUE(again.boolForKey("mirror"));
    // The owner can read the saved file and other users cannot; group access is not checked.
    EXPECT_TRUE(QFileInfo(path).permissions().testFlag(QFile::ReadOwner));
    EXPECT_FALSE(QFileInfo(path).permissions().testFlag(QFile::ReadOther));
}

TEST(UserDefaultsTest, MissingAndMalformedValuesReadAsZero)
{
    UserDefaults defaults(TestEnvironment::root() + "/defaults/two.conf");
    defaults.setObject("bad", QString("abc"));
    defaults.setObject("decimal", QString("1.5"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_EQ(defaults.integerForKey("bad"), 0);
    // A decimal text is cut to its whole part: 1.5 gives 1, where rounding would give 2.
    EXPECT_EQ(defaults.integerForKey("decimal"), 1);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("decimal"), 1.5);
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_FALSE(defaults.boolForKey("bad"));
    EXPECT_TRUE(defaults.stringForKey("missing").isEmpty());
    defaults.removeObjectForKey("bad");
    EXPECT_FALSE(defaults.hasKey("bad"));
}
