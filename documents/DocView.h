#pragma once

#include "bridge/DocDelegate.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/pensdk/PenDeviceDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include <cstdint>

// The document area, the receiver of the document events and the smart pen's delegate. It keeps
// my record and the id it last re-evaluated its rights for, and connects the pen; it shows no
// pages, boards or annotation.
class DocView
    : public QWidget
    , public docDelegate
    , public PenDeviceDelegate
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
    // The room's documents, as the document management window lists them.
    const QVariantList &documentArray() const { return m_documentArray; }
    void setDocumentArray(const QVariantList &documents) { m_documentArray = documents; }

    // --- smart pen ---------------------------------------------------------------------------------
    bool isConnectPen() const { return m_isConnectPen; }
    // The pad lies in landscape; portrait unless set.
    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool isHorizontal) { m_isHorizontal = isHorizontal; }
    // The connected pad's writing area in pad units.
    float penPadWidth() const { return m_penPadWidth; }
    float penPadHeight() const { return m_penPadHeight; }
    QPointF previousPoint() const { return m_previousPoint; }
    QPointF currentPoint() const { return m_currentPoint; }

    // A pad of our model is connected, from a thread of its own: connecting may take a while.
    void penDeviceFound(const PenDevice &device) override;
    // Keeps the connection and, once connected, maps the pad onto the page.
    void penDeviceState(int state) override;
    void penOptimizedPoint(PenPoint &point) override;

private:
    // The pen on the page: the point scaled from pad units into the drawing view, then the stroke
    // it makes. Both belong to the drawing view; the document area has none, so a pen point leaves
    // the page as it is.
    void drawPenPoint(PenPoint &point);

    const UserInfo *m_myUser = nullptr;
    int64_t m_lastRightsUserId = 0;
    QPointer<QWidget> m_syncTipView;
    QVariantList m_documentArray;

    bool m_isConnectPen = false;
    bool m_isHorizontal = false;
    float m_penPadWidth = 0;
    float m_penPadHeight = 0;
    QPointF m_previousPoint;
    QPointF m_currentPoint;
};
