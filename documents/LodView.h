#pragma once

#include "bridge/LodDelegate.h"

#include <QString>
#include <QWidget>

#include <cstdint>

// The media-file playback view, and the receiver of the media-file events. It keeps its form,
// owner and playback state and stays hidden; it plays nothing.
class LodView
    : public QWidget
    , public lodDelegate
{
    Q_OBJECT
public:
    explicit LodView(QWidget *parent = nullptr);

    // 1 the minimised form, 0 the normal form.
    void resetMinlodView(int32_t minimised) { m_minimised = minimised == 1; }
    bool isMinimised() const { return m_minimised; }
    // The user whose media file the view plays.
    int64_t userId() const { return m_userId; }
    void networkReconnect() {}
    // The playback state: "start" from the moment a media file starts playing, "pause" while it
    // is paused, "stop" after it stopped; empty before any file played. While a file plays every
    // microphone of the class is off.
    QString lodStatus() const { return m_lodStatus; }

    void OnLodStart(LiveodItem *item) override;
    void OnLodPause(LiveodItem *item) override;
    void OnLodStop(LiveodItem *item) override;

private:
    bool m_minimised = false;
    int64_t m_userId = 0;
    QString m_lodStatus;
};
