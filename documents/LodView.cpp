#include "documents/LodView.h"

LodView::LodView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("lodView");
    hide();
}
