#include "frameworks/libPramoxOSX/src/FfmpegLibraries.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Whether the process has a library of this name mapped now.
bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

} // namespace

// FFmpeg stays out of the process until the first media file: a client that never plays one
// never maps it and the codecs it brings.
TEST(FfmpegLibraries, areOpenedOnlyWhenFirstCalled)
{
    // Run alone (as the suite runs under CTest), nothing has opened a media file yet; after other
    // tests in the same process, one of them may have.
    const auto *run = ::testing::UnitTest::GetInstance();
    const int before
        = run->successful_test_count() + run->failed_test_count() + run->skipped_test_count();
    if (before > 0 && mapped("libavformat.so"))
        GTEST_SKIP() << "an earlier test in this process opened a media file";
    EXPECT_FALSE(mapped("libavformat.so")) << "FFmpeg is mapped before any media file";
    EXPECT_FALSE(mapped("libavcodec.so"));
    EXPECT_FALSE(mapped("libswscale.so"));

    const pramox::ffmpeg::Calls *calls = pramox::ffmpeg::calls();
    ASSERT_NE(calls, nullptr) << "the system's FFmpeg libraries did not open";
    EXPECT_TRUE(mapped("libavformat.so"));
    EXPECT_TRUE(mapped("libavcodec.so"));
    EXPECT_EQ(pramox::ffmpeg::calls(), calls) << "opened once, kept";
    // The functions work: a dictionary entry set and freed through them.
    AVDictionary *options = nullptr;
    EXPECT_EQ(calls->av_dict_set_int(&options, "probesize", 4096, 0), 0);
    EXPECT_NE(options, nullptr);
    calls->av_dict_free(&options);
    EXPECT_EQ(options, nullptr);
}
