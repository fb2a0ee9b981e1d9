#include "stage/StageWallView.h"

StageWallView::StageWallView(QWidget *parent)
    : StageView(parent)
{
    setObjectName("stageWallView");
}
