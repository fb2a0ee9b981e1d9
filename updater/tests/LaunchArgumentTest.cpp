#include "updater/LaunchArgument.h"

#include <gtest/gtest.h>

using namespace updater;

TEST(LaunchArgumentTest, PassesTheCodeInTheFormTheClientAccepts)
{
    const struct
    {
        const char *launchCode;
        QStringList arguments;
    } cases[] = {
        {"vantixt://vantixorva-class=1&user=2", {"vantixorva-class=1&user=2"}},
        {"vantixt://x//vantixorva-abc", {"vantixorva-abc"}},
        {"vantixorva-abc", {"vantixorva-abc"}},
        {"", {}},
        {"vantixt://", {}},
        {"vantixt://--platform=vnc", {}},
        {"-style=evil", {}},
        {"vantixt://vantixorva", {"vantixorva"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LaunchArgument::relaunchArguments(QString::fromUtf8(c.launchCode)), c.arguments)
            << c.launchCode;
}
