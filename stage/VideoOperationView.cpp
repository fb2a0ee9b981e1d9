#include "stage/VideoOperationView.h"

VideoOperationView::VideoOperationView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("videoOperaView");
    setAutoFillBackground(true);
    hide();
}
