/*
 * Looks up texts by key in the shipped table and in small tables written under the test root. The
 * rule under test is that a key without a usable text comes back as itself, be it the entry or the
 * whole table that fails.
 */
#include "platform/Localized.h"
#include "testsupport/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QString writeTable(const QString &name, const QByteArray &json)
{
    const QString folder = TestEnvironment::root() + "/strings-" + name;
    QDir().mkpath(folder);
    QFile file(folder + "/zh_CN.json");
    file.open(QIODevice::WriteOnly);
    file.write(json);
    return folder;
}

class LocalizedTest : public ::testing::Test
{
protected:
    // The strings folder stays set from one test to the next; an empty name brings back the
    // shipped table.
    void TearDown() override { Localized::setStringsFolder({}); }
};

} // namespace

TEST_F(LocalizedTest, ShippedTableHasTheProgramsKeys)
{
    // Keys that are names rather than Chinese texts: shown as they stand they would be nonsense.
    const char *keys[] = {
        "author.micphone",
        "author.camera",
        "author.btn.setting",
        "click.alert.reject",
        "s.join.err.locked",
        "s.join.err.host",
        "s.join.err.codec",
        "s.join.err.ipdeny",
        "s.join.err.tooEarly",
        "user.broadcast.msg",
        "duvrelum.user.drop",
        "select.deaktop",
    };
    for (const char *key : keys) {
        const QString text = Localized::string(key);
        EXPECT_FALSE(text.isEmpty()) << key;
        // A missing key is answered with the key, so a text that equals its key is the sign of a
        // gap.
        EXPECT_NE(text, QString::fromUtf8(key)) << key;
    }
}

TEST_F(LocalizedTest, MissingKeyGivesTheKeyItself)
{
    Localized::setStringsFolder(writeTable("plain", R"({"a": "甲", "empty": "", "number": 5})"));
    const struct
    {
        const char *key;
        const char *text;
    } cases[] = {
        {"a", "甲"},
        {"empty", ""},        // present, even when empty
        {"number", "number"}, // not a text: as if missing
        {"missing", "missing"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Localized::string(QString::fromUtf8(c.key)), QString::fromUtf8(c.text)) << c.key;
}

TEST_F(LocalizedTest, BrokenOrAbsentTableGivesKeys)
{
    // The comma and the missing brace make the whole table unreadable, so even the complete entry
    // before them is not used.
    Localized::setStringsFolder(writeTable("broken", R"({"a": "甲",)"));
    EXPECT_EQ(Localized::string("a"), "a");
    Localized::setStringsFolder(TestEnvironment::root() + "/no-such-folder");
    EXPECT_EQ(Localized::string("提示"), "提示");
    Localized::setStringsFolder({});
    // Shows that a table that failed to load does not stop the shipped one from being read again.
    EXPECT_NE(Localized::string("s.join.err.host"), "s.join.err.host");
}
