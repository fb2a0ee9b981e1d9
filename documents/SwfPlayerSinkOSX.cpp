/*
 * Relays the player's reports to the delegate the manager holds at that moment. The delegate is
 * read anew for each report, so replacing or clearing it takes effect at once, for earlier sinks
 * too.
 */
#include "documents/SwfPlayerSinkOSX.h"

#include "documents/SwfPlayerManager.h"

// The manager must outlive the sink, which keeps a plain pointer and reads through it without a
// check.
SwfPlayerSinkOSX::SwfPlayerSinkOSX(SwfPlayerManager *manager)
    : m_manager(manager)
{}

void SwfPlayerSinkOSX::OnBeginDraw()
{
    if (SwfPlayerDelegate *delegate = m_manager->swfPlayerDel())
        delegate->OnBeginDraw();
}

void SwfPlayerSinkOSX::OnEndDraw()
{
    if (SwfPlayerDelegate *delegate = m_manager->swfPlayerDel())
        delegate->OnEndDraw();
}

void SwfPlayerSinkOSX::OnSetTimer()
{
    if (SwfPlayerDelegate *delegate = m_manager->swfPlayerDel())
        delegate->OnSetTimer();
}

void SwfPlayerSinkOSX::OnKillTimer()
{
    if (SwfPlayerDelegate *delegate = m_manager->swfPlayerDel())
        delegate->OnKillTimer();
}

void SwfPlayerSinkOSX::NeedDraw()
{
    if (SwfPlayerDelegate *delegate = m_manager->swfPlayerDel())
        delegate->NeedDraw();
}

void SwfPlayerSinkOSX::OnOpenComplete(int32_t, int32_t openId)
{
    // The document area compares the value with page ids, so it gets the page the open was for.
    if (SwfPlayerDelegate *delegate = m_manager->swfPlayerDel())
        delegate->OnOpenComplete(m_manager->pageIdOfOpen(openId));
}
