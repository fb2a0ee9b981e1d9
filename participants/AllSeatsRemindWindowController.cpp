/*
 * Builds a one-button notice saying how many interactive seats are free and how many users must
 * leave before everyone can be seated. The constructor only keeps the two counts; loadWindow
 * creates the label and button, and windowDidLoad styles and fills them, so it has to run second.
 */
#include "participants/AllSeatsRemindWindowController.h"

#include "platform/Localized.h"
#include "ui/CustomButton.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AllSeatsRemindWindowController::AllSeatsRemindWindowController(const QString &windowNibName,
                                                               int64_t needSeats,
                                                               int64_t leftSeats,
                                                               QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_needSeats(needSeats)
    , m_leftSeats(leftSeats)
{}

void AllSeatsRemindWindowController::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    m_remindLabel = TipWindowStyle::makeTextLabel(this);
    m_remindLabel->setObjectName("remindLabel");
    layout->addWidget(m_remindLabel, 1);
    m_sureButton = TipWindowStyle::addCentredButton(
        this, layout, QStringLiteral("sureButton"), Localized::string("确定"));
    connect(m_sureButton, &QAbstractButton::clicked, this, [this] { sureButtonClick(); });
}

void AllSeatsRemindWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string("提示"));
    TipWindowStyle::styleConfirmButton(m_sureButton);
    // With 5 seats needed and 2 left, the text names 2 free seats and 3 users to leave. The second
    // number is positive only while needSeats exceeds leftSeats.
    m_remindLabel->setText(
        QStringLiteral("当前互动席还剩%1个空位，请先下席%2位互动席用户，再点击一键上席")
            .arg(m_leftSeats)
            .arg(m_needSeats - m_leftSeats));
}
