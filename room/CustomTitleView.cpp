#include "room/CustomTitleView.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "roomstate/RoomState.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWindow>

#include <tuple>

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
    m_netImage = new QPushButton(this);
    m_netImage->setObjectName("netImage");
    m_netImage->setFlat(true);
    m_netImage->setFixedSize(22, 22);
    m_netImage->setIcon(ImageCatalogue::iconNamed("网络1"));
    m_netImage->setStyleSheet("QPushButton { border: none; }");
    connect(m_netImage, &QPushButton::clicked, this, &CustomTitleView::netImageClick);
    layout->addWidget(m_netImage);

    // The layout buttons sit around the middle, outside the row.
    for (auto [button, name, picture] :
         {std::tuple{&m_mainBtn, "mainBtn", "布局1-选中"},
          std::tuple{&m_videoWallBtn, "videoWallBtn", "布局2-默认"}}) {
        *button = new QPushButton(this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setFlat(true);
        (*button)->setIcon(ImageCatalogue::iconNamed(QString::fromUtf8(picture)));
        (*button)->setStyleSheet("QPushButton { border: none; }");
        (*button)->setGeometry(0, 4, 22, 22);
        (*button)->hide();
    }
    resetViewFrame();
}

void CustomTitleView::resetViewFrame()
{
    const int middle = width() / 2;
    m_mainBtn->setGeometry(
        middle - m_mainBtn->width() - 5, m_mainBtn->y(), 22, m_mainBtn->height());
    m_videoWallBtn->setGeometry(middle + 5, m_videoWallBtn->y(), 22, m_videoWallBtn->height());
}

void CustomTitleView::showSwitchButtons(bool show)
{
    m_switchButtonsShown = show;
    m_mainBtn->setVisible(show);
    m_videoWallBtn->setVisible(show);
}

void CustomTitleView::netImageClick()
{
    std::string current;
    RoomManager::shareRoomManager()->RoomIDCGetCurrent(current);
    if (current.empty() || m_netWindow || !m_netWindowFactory)
        return;
    m_netWindow = m_netWindowFactory();
}

void CustomTitleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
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
