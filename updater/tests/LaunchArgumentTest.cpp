#include "updater/LaunchArgument.h"

#include <gtest/gtest.h>

using namespace updater;

TEST(LaunchArgumentTest, PassesTheCodeInTheFormTheClientAccepts)
{
    const struct
    {
        const char *launchCode;
        const char *code;
    } cases[] = {
        {"vantixt://vantixorva-class=1&user=2", "vantixorva-class=1&user=2"},
        {"vantixt://x//vantixorva-abc", "vantixorva-abc"},
        {"vantixorva-abc", "vantixorva-abc"},
        {"", ""},
        {"vantixt://", ""},
        {"vantixt://--platform=vnc", ""},
        {"vantixorva-abc\n--platform=vnc", ""},
        {"-style=evil", ""},
        {"vantixt://vantixorva", "vantixorva"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchArgument::relaunchCode(QString::fromUtf8(c.launchCode)),
                  QString::fromUtf8(c.code))
            << c.launchCode;
}
