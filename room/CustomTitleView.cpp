#include "room/CustomTitleView.h"

#include "roomstate/RoomState.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWindow>

CustomTitleView::CustomTitleView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName("titleView");
    setGeometry(frame);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    m_classNameField = new QLabel(this);
    m_classNameField->setObjectName("classNameField");
    m_classNameField->setTextFormat(Qt::PlainText);
    m_classNameField->setStyleSheet("color: white");
    layout->addWidget(m_classNameField);
    layout->addStretch(1);
    m_recordBtn = new QPushButton(this);
    m_recordBtn->setObjectName("recordBtn");
    m_recordBtn->setFlat(true);
    m_recordBtn->hide();
    layout->addWidget(m_recordBtn);
}

void CustomTitleView::getClassName(const QString &name)
{
    m_classNameField->setText(name);
}

void CustomTitleView::setTimeBtn()
{
    if (const RoomState *room = RoomState::shareRoomState())
        m_shownEndClassTime = room->endClassTime();
}

void CustomTitleView::setEndClassBtn()
{
    if (const RoomState *room = RoomState::shareRoomState())
        m_shownAutoEndClass = room->autoEndClass();
}

void CustomTitleView::mousePressEvent(QMouseEvent *event)
{
    // The strip stands in for the system title bar: dragging it moves the room window.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}
