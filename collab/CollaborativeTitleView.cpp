#include "collab/CollaborativeTitleView.h"

CollaborativeTitleView::CollaborativeTitleView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("collaborativeTitleView");
    m_switchModeBtn = new QPushButton(this);
    m_switchModeBtn->setObjectName("switchModeBtn");
    hide();
}
