// A flow's steps are helpers of its fixture (start the lesson, seat a hand, skip the device
// check). A fatal assertion inside a helper only leaves the helper: the flow would go on into its
// later steps and fail there, far from the cause. Once installed, a fatal failure anywhere ends the
// whole test at once (GoogleTest reports it once and runs the fixture's TearDown as usual).
#pragma once

#include <gtest/gtest.h>

namespace ClassFlows {

class StopOnFatalFailure : public ::testing::EmptyTestEventListener
{
public:
    // Installs the listener once for the whole test program.
    static void install()
    {
        static const bool installed = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new StopOnFatalFailure);
            return true;
        }();
        (void) installed;
    }

    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        if (result.fatally_failed())
            throw ::testing::AssertionException(result);
    }
};

} // namespace ClassFlows
