#pragma once

#include "frameworks/libQuellumSwf/include/SwfPlayer.h"

class SwfPlayerManager;

// The sink the page player reports through: each report becomes a call on the manager's delegate,
// at once and on the calling thread; nothing happens while the manager has no delegate. An open's
// completion is reported with the page id that open was made for.
class SwfPlayerSinkOSX : public SwfPlayerSink
{
public:
    explicit SwfPlayerSinkOSX(SwfPlayerManager *manager);
    virtual ~SwfPlayerSinkOSX() = default;

    void OnBeginDraw() override;
    void OnEndDraw() override;
    void OnSetTimer() override;
    void OnKillTimer() override;
    void NeedDraw() override;
    void OnOpenComplete(int32_t reserved, int32_t openId) override;
    void OnReserved() override {}

private:
    SwfPlayerManager *m_manager;
};
