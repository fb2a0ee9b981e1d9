#include "room/AutoRecordViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"

namespace {

bool showsAutoRecordNotice(const CustomPopOver *popover)
{
    return popover && qobject_cast<AutoRecordViewController *>(popover->contentViewController());
}

} // namespace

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
        // A reminder that asked for the recording has its answer. The automatic-recording notice
        // stays: this report follows it at once, before the teacher could have read it.
        if (!showsAutoRecordNotice(m_titleView->recordPopover()))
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
