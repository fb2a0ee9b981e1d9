/*
 * Swaps the picture and the title colour when the mouse enters and puts them back when it leaves;
 * a disabled button changes only its colour.
 */
#include "ui/StateButton.h"

#include "ui/DataConver.h"
#include "ui/VxButton.h"

StateButton::StateButton(QWidget *parent)
    : PictureButton(parent)
{
    setObjectName("StateButton");
}

void StateButton::enterEvent(QEnterEvent *event)
{
    PictureButton::enterEvent(event);
    if (!alternateImage().isNull()) {
        // Taken again on each enter, so a picture set between two hovers is kept.
        m_imageTmp = image();
        if (isEnabled())
            setImage(alternateImage());
    }
    VxButton::setTitleColor(this, DataConver::getColor("2F9AFF"));
}

void StateButton::leaveEvent(QEvent *event)
{
    PictureButton::leaveEvent(event);
    if (!alternateImage().isNull() && isEnabled())
        setImage(m_imageTmp);
    VxButton::setTitleColor(this, DataConver::getColor("787B80"));
}
