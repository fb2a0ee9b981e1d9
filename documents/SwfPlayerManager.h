#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class SwfPlayerBase;
class SwfPlayerSinkOSX;

// What the page player reports, turned into calls on the view that shows the page.
class SwfPlayerDelegate
{
public:
    virtual ~SwfPlayerDelegate() = default;
    virtual void OnBeginDraw() = 0;
    virtual void OnEndDraw() = 0;
    virtual void NeedDraw() = 0;
    virtual void OnSetTimer() = 0;
    virtual void OnKillTimer() = 0;
    // An open finished; the value is the page id that open was made for.
    virtual void OnOpenComplete(int32_t value) = 0;
};

// The owner of the process's one page player and a thin forwarder of its operations. Without a
// player every operation does nothing and answers 0 or false. The delegate is not owned: the last
// one given receives the player's reports. Main thread only.
class SwfPlayerManager
{
public:
    // The process's manager, made with CreateSwfPlayer() on first use.
    static SwfPlayerManager *shareSwfPlayerManager();

    // A manager over the given player (none for the no-op manager); for tests and the shared one.
    explicit SwfPlayerManager(std::unique_ptr<SwfPlayerBase> player);
    ~SwfPlayerManager();
    SwfPlayerManager(const SwfPlayerManager &) = delete;
    SwfPlayerManager &operator=(const SwfPlayerManager &) = delete;

    SwfPlayerBase *swfPlayer() const { return m_swfPlayer.get(); }
    SwfPlayerSinkOSX *swfSink() const { return m_swfSink; }
    SwfPlayerDelegate *swfPlayerDel() const { return m_swfPlayerDel; }
    void setSwfPlayerDel(SwfPlayerDelegate *delegate) { m_swfPlayerDel = delegate; }

    // Makes the delegate the receiver of the player's reports through a new sink.
    void setSwfPlayerSink(SwfPlayerDelegate *delegate);

    bool isFileOpened();
    // Opens a page; the player gets the next open id (1 for the first open), and the sink reports
    // the completion with `pageId`, the page the open was made for.
    bool
    OpenFile(const char *swf, uint32_t swfSize, const char *xml, uint32_t xmlSize, uint32_t pageId);
    bool OpenFile(const char *path);
    void CloseFile();
    void Draw();
    void SetViewPort(float x, float y, float width, float height);
    void SetBkColor(int32_t red, int32_t green, int32_t blue);
    int32_t GetFrameCount();
    bool IsBitmapFontEnable();
    void EnableBitmapFont(bool enable);
    void callOnTimer();
    void GotoAnimation(int32_t step, bool animation);
    int32_t nextAnimation();
    int32_t getVersion();

    // The page id an open id was given for; −1 for an id no recent open had.
    int32_t pageIdOfOpen(int32_t openId) const;
    uint32_t openCount() const { return m_openCount; }

private:
    std::unique_ptr<SwfPlayerBase> m_swfPlayer;
    SwfPlayerSinkOSX *m_swfSink = nullptr;
    // Every sink made; a player may still report through an earlier one.
    std::vector<std::unique_ptr<SwfPlayerSinkOSX>> m_sinks;
    SwfPlayerDelegate *m_swfPlayerDel = nullptr;
    uint32_t m_openCount = 0;
    struct Open
    {
        uint32_t openId;
        uint32_t pageId;
    };
    // The latest opens, oldest first: a completion may come after further opens.
    static constexpr size_t KeptOpens = 16;
    std::deque<Open> m_opens;
};
