#pragma once

#include <cstdint>

// The page player's interface: it draws one page of a document from its SWF data and XML
// description into the current OpenGL context, steps through the page's animations and runs on a
// clock that its owner drives. Everything is called on the main thread, and the player reports
// through its sink on the main thread, inside the call that caused the report or later.

// What the player reports through. Sinks are never deleted through this interface.
class SwfPlayerSink
{
public:
    virtual void OnBeginDraw() = 0;
    virtual void OnEndDraw() = 0;
    // The player needs its clock: callOnTimer() every 0.1 s until OnKillTimer().
    virtual void OnSetTimer() = 0;
    virtual void OnKillTimer() = 0;
    // The page changed and wants drawing again.
    virtual void NeedDraw() = 0;
    // An open finished; `openId` is the id the open was given.
    virtual void OnOpenComplete(int32_t reserved, int32_t openId) = 0;
    virtual void OnReserved() = 0;

protected:
    ~SwfPlayerSink() = default;
};

class SwfPlayerBase
{
public:
    virtual ~SwfPlayerBase() = default;

    virtual void SetSink(SwfPlayerSink *sink) = 0;
    virtual bool IsFileOpened() = 0;
    // Opens a page from its bytes; the bytes are read during the call only. The completion comes
    // through the sink with `openId`.
    virtual bool
    OpenFile(const char *swf, uint32_t swfSize, const char *xml, uint32_t xmlSize, uint32_t openId)
        = 0;
    // Opens a page from a file path (UTF-8).
    virtual bool OpenFileUrl(const char *path, const char *xml, uint32_t xmlSize) = 0;
    virtual void CloseFile() = 0;
    // Draws the open page into the current OpenGL context.
    virtual void Draw(int32_t reserved) = 0;
    virtual void SetViewPort(float x, float y, float width, float height) = 0;
    virtual void SetBkColor(int32_t red, int32_t green, int32_t blue) = 0;
    virtual int32_t GetFrameCount() = 0;
    virtual bool IsBitmapFontEnable() = 0;
    virtual void EnableBitmapFont(bool enable) = 0;
    virtual void OnTimer() = 0;
    virtual void GotoAnimation(int32_t step, bool animate) = 0;
    // The next animation step of the open page; negative when the page has no further step.
    virtual int32_t NextAnimation() = 0;
    virtual int32_t GetVersion() = 0;
};

// The process's player, or none when this build carries no player; the caller owns it.
SwfPlayerBase *CreateSwfPlayer();
