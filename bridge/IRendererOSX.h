#pragma once

#include "frameworks/libPramoxOSX/include/IVideoPreview.h"

class RoomManager;

// Forwards the preview frames to the facade's renderer receiver, on the library's thread.
class IRendererOSX final : public IRenderer
{
public:
    explicit IRendererOSX(RoomManager *manager);

    int32_t
    OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen) override;

private:
    RoomManager *m_manager;
};
