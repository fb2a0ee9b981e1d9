/*
 * Builds the dialog's label and button in code and turns its closing into a call of joinRoomError
 * on the room controller. loadWindow has to run before windowDidLoad, which styles the widgets it
 * made. The button only closes the window, so both ways out meet in closeEvent.
 */
#include "room/JoinErrorTipsWindow.h"

#include "platform/Localized.h"
#include "room/RoomViewController.h"
#include "ui/CustomButton.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

JoinErrorTipsWindow::JoinErrorTipsWindow(const QString &windowNibName, QWidget *parent)
    : WindowController(windowNibName, parent)
{}

// Loads the window first, because the label does not exist until loadWindow has run.
QLabel *JoinErrorTipsWindow::tipsLabel()
{
    loadWindowIfNeeded();
    return m_tipsLabel;
}

CustomButton *JoinErrorTipsWindow::tipBtn()
{
    loadWindowIfNeeded();
    return m_tipBtn;
}

void JoinErrorTipsWindow::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    // The text may quote what the class service said: never markup.
    m_tipsLabel = TipWindowStyle::makeTextLabel(this);
    m_tipsLabel->setObjectName("tipsLabel");
    // The stretch factor gives the label the spare height and keeps the button row at the bottom.
    layout->addWidget(m_tipsLabel, 1);

    m_tipBtn = new CustomButton(this);
    m_tipBtn->setObjectName("tipBtn");
    m_tipBtn->setFixedSize(TipWindowStyle::ButtonSize);
    m_tipBtn->setTextString(Localized::string("确定"));
    connect(m_tipBtn, &QAbstractButton::clicked, this, &JoinErrorTipsWindow::clickCloseBtn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_tipBtn);
    buttons->addStretch();
    layout->addLayout(buttons);
}

void JoinErrorTipsWindow::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("提示"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.2353f, 0.2481f, 0.2784f, 1.0f));
    setPalette(palette);
    TipWindowStyle::styleConfirmButton(m_tipBtn);
    // The stored alignment is handed back, so that only the colour is meant to change.
    m_tipBtn->setTextColor(Qt::white, m_tipBtn->storedAlignment());
    QPalette labelPalette = m_tipsLabel->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    m_tipsLabel->setPalette(labelPalette);
}

void JoinErrorTipsWindow::clickCloseBtn()
{
    // The room is not told here: close() leads to closeEvent, and a call here would tell it twice.
    close();
}

void JoinErrorTipsWindow::closeEvent(QCloseEvent *event)
{
    // The base class handles the event first; without a room controller nothing more happens.
    WindowController::closeEvent(event);
    // Every way out of the window is the button's: the class cannot be entered.
    if (RoomViewController *room = RoomViewController::shareRoomUI())
        room->joinRoomError();
}
