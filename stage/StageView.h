#pragma once

#include "stage/StageBaseView.h"

#include <QList>
#include <QWidget>

#include <cstdint>

// The stage in its row layout: the teacher-seat tiles, then the interactive-seat tiles, side by
// side and centred, 2-point black separators between them (StageGeometry::rowLayout). Teacher
// tiles and the placeholder sit in one group view, interactive tiles in another. The floating
// window's tile keeps its frame and still has its user's frames handed to the floating window.
class StageView : public StageBaseView
{
    Q_OBJECT
public:
    explicit StageView(QWidget *parent = nullptr);

    void resetView() override;
    void setFastGoStageView() override;
    // The class video resolution or frame rate changed: every tile sends its values again.
    void setVideoReloultionAndFps();

    // The first teacher entry (interactive tile) whose identifier reads as the id.
    RostrumView *getRostrumView(int64_t userId) const override;
    CustomAskerView *getAskView(int64_t userId) const override;
    // The teacher entries (tiles and the placeholder) and the interactive tiles, in creation order.
    const QList<QWidget *> &rostromViewArray() const { return m_rostromViewArray; }
    const QList<CustomAskerView *> &askViewArray() const { return m_askViewArray; }
    QWidget *rostrumBackView() const { return m_rostrumBackView; }
    QWidget *askBackView() const { return m_askBackView; }
    // The separators made so far; those past the current count are hidden.
    const QList<QWidget *> &separators() const { return m_separators; }
    double tileWidth() const { return m_width; }

    void userGoRostrumStage(int64_t userId) override;
    void userOffRostrumStage(int64_t userId) override;
    void userWhoGoAskerStage(int64_t userId) override;
    void userWhoOffAskerStage(int64_t userId) override;
    void updateUserPresentor() override;

    void showOperaView(const QPoint &windowPoint) override;

protected:
    void fastGoRostrumView() override;

private:
    void placeholderStep();
    void hideSeparators();
    QList<QWidget *> askEntries() const;

    QWidget *m_rostrumBackView = nullptr;
    QWidget *m_askBackView = nullptr;
    QList<QWidget *> m_rostromViewArray;
    QList<CustomAskerView *> m_askViewArray;
    QList<QWidget *> m_separators;
};
