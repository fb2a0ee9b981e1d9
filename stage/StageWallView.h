#pragma once

#include "stage/StageView.h"

// The stage as a video wall: every seat as an equal tile over the whole room view. It offers the
// row stage's operations; setMyUser only keeps the record.
class StageWallView : public StageView
{
    Q_OBJECT
public:
    explicit StageWallView(QWidget *parent = nullptr);

    const UserInfo *myUser() const { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    void resetStageWllView() { resetView(); }

private:
    const UserInfo *m_myUser = nullptr;
};
