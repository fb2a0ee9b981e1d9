#pragma once

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>

// The floating, enlarged video of one user. It keeps whom it shows and whether that user's video
// has stopped; it draws no picture, marks or tile menu.
class VideoPreviewWindow : public QWidget
{
    Q_OBJECT
public:
    VideoPreviewWindow(const QString &windowName, const QRect &rect, QWidget *parent = nullptr);

    int64_t previewId() const { return m_previewId; }
    void setPreviewId(int64_t userId) { m_previewId = userId; }
    QLabel *offlineLabel() const { return m_offlineLabel; }

    // Shows the user's record (name and marks).
    void setUserInfo(int64_t userId);
    // Shows (1) or hides (0) the video-stopped state.
    void onvideoLeave(int64_t userId, int32_t level);
    bool isVideoStopped() const { return m_videoStopped; }

private:
    int64_t m_previewId = 0;
    bool m_videoStopped = false;
    QPointer<QLabel> m_offlineLabel;
};
