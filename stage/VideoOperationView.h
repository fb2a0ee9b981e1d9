#pragma once

#include "bridge/MedalPraiseDelegate.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <QWidget>

#include <cstdint>

// The per-tile operation menu over the stage, and the receiver of the medal and praise events.
// It keeps my record and the user it is arranged for; it shows no panels or actions.
class VideoOperationView
    : public QWidget
    , public MedalPraiseDelegate
{
    Q_OBJECT
public:
    explicit VideoOperationView(QWidget *parent = nullptr);

    const UserInfo *myUser() const { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    // Arranges the menu for a user's tile.
    void setViewLayout(int64_t userId) { m_operationId = userId; }
    int64_t operationId() const { return m_operationId; }

private:
    const UserInfo *m_myUser = nullptr;
    int64_t m_operationId = 0;
};
