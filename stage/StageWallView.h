#pragma once

#include "stage/StageBaseView.h"

#include <QList>

// The stage as a video wall over the whole room view: three columns of equal cells with 2-point
// black grid lines, the placeholder first, then the teacher-seat tiles, then the interactive-seat
// tiles, left to right and top to bottom; past nine entries the wall adds rows
// (StageGeometry::wallLayout). One list holds every cell; a lookup accepts only a tile of the
// class asked for. The wall hands nothing to the floating window.
class StageWallView : public StageBaseView
{
    Q_OBJECT
public:
    explicit StageWallView(QWidget *parent = nullptr);

    const UserInfo *myUser() const { return m_myUser; }
    // Keeps my record only.
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    void resetStageWllView() { resetView(); }

    void resetView() override;
    void setFastGoStageView() override;
    RostrumView *getRostrumView(int64_t userId) const override;
    CustomAskerView *getAskView(int64_t userId) const override;
    const QList<QWidget *> &viewArray() const { return m_viewArray; }
    const QList<QWidget *> &verticalLines() const { return m_verticalLines; }
    const QList<QWidget *> &horizontalLines() const { return m_horizontalLines; }

    void userGoRostrumStage(int64_t userId) override;
    void userOffRostrumStage(int64_t userId) override;
    void userWhoGoAskerStage(int64_t userId) override;
    void userWhoOffAskerStage(int64_t userId) override;
    void updateUserPresentor() override;

    void showOperaView(const QPoint &windowPoint) override;

private:
    void placeholderStep();
    void leaveSeat(QWidget *tile);
    QWidget *line(QList<QWidget *> &lines, int index);

    QList<QWidget *> m_viewArray;
    QList<QWidget *> m_verticalLines;
    QList<QWidget *> m_horizontalLines;
};
