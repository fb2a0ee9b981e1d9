#include "documents/DocView.h"

DocView::DocView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("docView");
    setAutoFillBackground(true);
    m_syncTipView = new QWidget(this);
    m_syncTipView->setObjectName("syncTipView");
    m_syncTipView->hide();
}

void DocView::setMyUserInfo(int64_t userId)
{
    if (!m_myUser)
        return;
    m_lastRightsUserId = userId;
}

void DocView::resetCursorStatus(int32_t status)
{
    if (status == 0)
        unsetCursor();
}
