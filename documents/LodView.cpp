#include "documents/LodView.h"

LodView::LodView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("lodView");
    hide();
}

void LodView::OnLodStart(LiveodItem * /*item*/)
{
    m_lodStatus = QStringLiteral("start");
}

void LodView::OnLodPause(LiveodItem * /*item*/)
{
    m_lodStatus = QStringLiteral("pause");
}

void LodView::OnLodStop(LiveodItem * /*item*/)
{
    m_lodStatus = QStringLiteral("stop");
}
