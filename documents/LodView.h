#pragma once

#include "bridge/LodDelegate.h"

#include <QWidget>

#include <cstdint>

// The media-file playback view, and the receiver of the media-file events. It keeps its form and
// owner and stays hidden; it plays nothing.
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

private:
    bool m_minimised = false;
    int64_t m_userId = 0;
};
