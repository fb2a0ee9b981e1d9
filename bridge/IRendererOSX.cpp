/*
 * Passes preview frames to the renderer receiver without copying them, and answers 1 when there is
 * none.
 */
#include "bridge/IRendererOSX.h"

#include "bridge/RoomManager.h"

IRendererOSX::IRendererOSX(RoomManager *manager)
    : m_manager(manager)
{}

int32_t
IRendererOSX::OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen)
{
    const auto receiver = m_manager->rendererReceiver();
    return receiver ? receiver->OnVideoData(param, pData, iLen) : 1;
}
