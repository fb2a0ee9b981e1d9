/*
 * Lets tests see what the page view and its manager ask of a player, without decoding a page.
 * Requests arrive through the player interface and are kept in order in calls; reports go back
 * through the sink, either from inside OpenFile or when a test calls the sink itself. Plain
 * queries leave no line in the record.
 */
#pragma once

#include "frameworks/libQuellumSwf/include/SwfPlayer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <functional>
#include <string>
#include <vector>

// A page player for tests: writes down every call as one line ("open 1", "goto 3 1"), and
// reports an open's completion from inside the open when told to. Its Draw clears the current
// OpenGL context to a known colour.
class RecordingSwfPlayer : public SwfPlayerBase
{
public:
    std::vector<std::string> calls;
    // Borrowed, and null until SetSink is called.
    SwfPlayerSink *sink = nullptr;
    bool completeInsideOpen = false;
    // Zero means nothing was opened yet. CloseFile() leaves the id alone, so IsFileOpened() stays
    // true after a close.
    uint32_t lastOpenId = 0;
    int32_t nextStep = -1;

    void SetSink(SwfPlayerSink *s) override { sink = s; }
    bool IsFileOpened() override { return lastOpenId != 0; }
    bool OpenFile(
        const char *, uint32_t swfSize, const char *, uint32_t xmlSize, uint32_t openId) override
    {
        lastOpenId = openId;
        // Only the sizes are recorded, so a test can tell that the full length was passed but not
        // what the data held.
        calls.push_back("open " + std::to_string(openId) + " swf " + std::to_string(swfSize)
                        + " xml " + std::to_string(xmlSize));
        // The id and the line are stored before the report, so whatever the sink sets off already
        // finds this open recorded.
        if (completeInsideOpen && sink)
            sink->OnOpenComplete(0, int32_t(openId));
        return true;
    }
    bool OpenFileUrl(const char *, const char *, uint32_t) override { return false; }
    void CloseFile() override { calls.push_back("close"); }
    void Draw(int32_t) override
    {
        calls.push_back("draw");
        if (QOpenGLContext *context = QOpenGLContext::currentContext()) {
            QOpenGLFunctions *gl = context->functions();
            gl->glClearColor(0, 1, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    void SetViewPort(float x, float y, float w, float h) override
    {
        // Fractions are cut off, so a width of 800.6 is recorded as 800.
        calls.push_back("viewport " + std::to_string(int(x)) + " " + std::to_string(int(y)) + " "
                        + std::to_string(int(w)) + " " + std::to_string(int(h)));
    }
    void SetBkColor(int32_t r, int32_t g, int32_t b) override
    {
        calls.push_back("background " + std::to_string(r) + " " + std::to_string(g) + " "
                        + std::to_string(b));
    }
    int32_t GetFrameCount() override { return 0; }
    bool IsBitmapFontEnable() override { return false; }
    void EnableBitmapFont(bool) override {}
    void OnTimer() override { calls.push_back("tick"); }
    void GotoAnimation(int32_t step, bool animate) override
    {
        calls.push_back("goto " + std::to_string(step) + " " + std::to_string(int(animate)));
    }
    int32_t NextAnimation() override { return nextStep; }
    int32_t GetVersion() override { return 1; }

    // The calls that begin with prefix.
    std::vector<std::string> matching(const std::string &prefix) const
    {
        std::vector<std::string> found;
        for (const std::string &call : calls) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        }
        return found;
    }
};
