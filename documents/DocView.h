#pragma once

#include "bridge/DocDelegate.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

// The document area, and the receiver of the document events. So far it keeps my record and the
// id it last re-evaluated its rights for; pages, boards and annotation come with the document
// area.
class DocView
    : public QWidget
    , public docDelegate
{
    Q_OBJECT
public:
    explicit DocView(QWidget *parent = nullptr);

    const UserInfo *myUser() const { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    // Re-evaluates the presenter-dependent state; nothing without a record.
    void setMyUserInfo(int64_t userId);
    int64_t lastRightsUserId() const { return m_lastRightsUserId; }

    void resetDocView() {}
    // 0 resets the drawing cursor to the plain pointer.
    void resetCursorStatus(int32_t status);
    void networkReconnect() {}
    // The screen-cut window; none until a screen cut is opened.
    QWidget *captureWindow() const { return nullptr; }
    QWidget *syncTipView() const { return m_syncTipView; }

private:
    const UserInfo *m_myUser = nullptr;
    int64_t m_lastRightsUserId = 0;
    QPointer<QWidget> m_syncTipView;
};
