/*
 * Owns the page player and passes operations on to it, with neutral results when there is none.
 * Reports travel the other way: the player calls its sink, which looks up the manager's current
 * delegate and forwards to it. Page opens are numbered here, and each number is kept for a while
 * with its page id, so that the sink can turn a completion back into a page.
 */
#include "documents/SwfPlayerManager.h"

#include "documents/SwfPlayerSinkOSX.h"
#include "frameworks/libQuellumSwf/include/SwfPlayer.h"

#include <QtDebug>

SwfPlayerManager *SwfPlayerManager::shareSwfPlayerManager()
{
    // Made once and never deleted, so the player is not torn down by static destruction at exit.
    static SwfPlayerManager *manager
        = new SwfPlayerManager(std::unique_ptr<SwfPlayerBase>(CreateSwfPlayer()));
    return manager;
}

SwfPlayerManager::SwfPlayerManager(std::unique_ptr<SwfPlayerBase> player)
    : m_swfPlayer(std::move(player))
{}

SwfPlayerManager::~SwfPlayerManager()
{
    // The player goes first: it may hold a sink.
    m_swfPlayer.reset();
}

void SwfPlayerManager::setSwfPlayerSink(SwfPlayerDelegate *delegate)
{
    // Set before the sink is installed, so a report made from inside SetSink() already finds the
    // new delegate.
    m_swfPlayerDel = delegate;
    m_sinks.push_back(std::make_unique<SwfPlayerSinkOSX>(this));
    m_swfSink = m_sinks.back().get();
    if (m_swfPlayer)
        m_swfPlayer->SetSink(m_swfSink);
}

bool SwfPlayerManager::isFileOpened()
{
    return m_swfPlayer && m_swfPlayer->IsFileOpened();
}

bool SwfPlayerManager::OpenFile(
    const char *swf, uint32_t swfSize, const char *xml, uint32_t xmlSize, uint32_t pageId)
{
    if (!m_swfPlayer)
        return false;
    const uint32_t openId = ++m_openCount;
    // Known before the call: the player may report the completion from inside it.
    m_opens.push_back({openId, pageId});
    // With 16 kept, the 17th open drops the record of open 1, and a completion of open 1 after
    // that yields -1.
    if (m_opens.size() > KeptOpens)
        m_opens.pop_front();
    // The player gets the open id in place of the page id, which tells two opens of the same page
    // apart.
    return m_swfPlayer->OpenFile(swf, swfSize, xml, xmlSize, openId);
}

bool SwfPlayerManager::OpenFile(const char *path)
{
    return m_swfPlayer && m_swfPlayer->OpenFileUrl(path, nullptr, 0);
}

void SwfPlayerManager::CloseFile()
{
    if (m_swfPlayer)
        m_swfPlayer->CloseFile();
}

void SwfPlayerManager::Draw()
{
    if (m_swfPlayer)
        m_swfPlayer->Draw(0);
}

void SwfPlayerManager::SetViewPort(float x, float y, float width, float height)
{
    if (m_swfPlayer)
        m_swfPlayer->SetViewPort(x, y, width, height);
}

void SwfPlayerManager::SetBkColor(int32_t red, int32_t green, int32_t blue)
{
    if (m_swfPlayer)
        m_swfPlayer->SetBkColor(red, green, blue);
}

int32_t SwfPlayerManager::GetFrameCount()
{
    return m_swfPlayer ? m_swfPlayer->GetFrameCount() : 0;
}

bool SwfPlayerManager::IsBitmapFontEnable()
{
    return m_swfPlayer && m_swfPlayer->IsBitmapFontEnable();
}

void SwfPlayerManager::EnableBitmapFont(bool enable)
{
    if (m_swfPlayer)
        m_swfPlayer->EnableBitmapFont(enable);
}

void SwfPlayerManager::callOnTimer()
{
    if (m_swfPlayer)
        m_swfPlayer->OnTimer();
}

void SwfPlayerManager::GotoAnimation(int32_t step, bool animation)
{
    qInfo("GotoAnimation step : %d animation %d", step, animation ? 1 : 0);
    if (m_swfPlayer)
        m_swfPlayer->GotoAnimation(step, animation);
}

int32_t SwfPlayerManager::nextAnimation()
{
    return m_swfPlayer ? m_swfPlayer->NextAnimation() : 0;
}

int32_t SwfPlayerManager::getVersion()
{
    return m_swfPlayer ? m_swfPlayer->GetVersion() : 0;
}

int32_t SwfPlayerManager::pageIdOfOpen(int32_t openId) const
{
    for (const Open &open : m_opens) {
        // The id comes back signed; comparing it as unsigned lets numbers beyond the int32_t range
        // still match.
        if (open.openId == uint32_t(openId))
            return int32_t(open.pageId);
    }
    return -1;
}
