#include "room/RoomViewController.h"
#include "stage/StageView.h"

// What the seat coordinator asks the room about the stage: whether the row stage holds the user's
// tile, and whether my microphone and camera were open when the connection was lost.

bool RoomViewController::stageHasTile(int64_t userId, bool rostrum) const
{
    if (!m_stageView)
        return false;
    if (rostrum)
        return m_stageView->getRostrumView(userId) != nullptr;
    return m_stageView->getAskView(userId) != nullptr;
}

bool RoomViewController::rememberedMicOpen() const
{
    return m_isOpenAudio;
}

bool RoomViewController::rememberedCameraOpen() const
{
    return m_isOpenCamera;
}
