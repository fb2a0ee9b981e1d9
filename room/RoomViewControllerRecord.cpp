#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"

void RoomViewController::OnRoomRecord(STATE &state)
{
    if (!iAmTeacherSide() || !m_titleView)
        return;
    // The button and the flag follow only what the library reports, never the local requests.
    switch (state) {
    case RecordState::Recording:
        m_titleView->setHasRecord(true);
        m_recordType = 1;
        CustomTitleView::setImage(m_titleView->recordBtn(), QStringLiteral("录制-录制中"));
        m_titleView->closeRepordView();
        break;
    case RecordState::Paused:
        m_titleView->setHasRecord(true);
        m_recordType = 2;
        CustomTitleView::setImage(m_titleView->recordBtn(), QStringLiteral("录制-暂停"));
        break;
    default:
        m_titleView->setHasRecord(false);
        CustomTitleView::setImage(m_titleView->recordBtn(), QStringLiteral("录制-高亮"));
        break;
    }
}
