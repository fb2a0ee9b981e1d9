/*
 * Builds a small pane with one switch for the automatic-seating setting. A click writes the
 * setting through the model and then reads it back, so the switch ends up showing what is stored,
 * not what was clicked. The seat notification leads to the same reading.
 */
#include "participants/HandRaiseStuViewController.h"

#include "participants/HandRaisePaneLook.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QVBoxLayout>

HandRaiseStuViewController::HandRaiseStuViewController(HandupSeats *seats, QWidget *parent)
    : QWidget(parent)
    , m_seats(seats)
{
    setObjectName("HandRaiseStuViewController");
    resize(200, 60);
    HandRaisePaneLook::setUpPane(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_autoButton = new HandupCheckButton(this);
    // The click has turned the state: it is the setting asked for.
    connect(m_autoButton, &QAbstractButton::clicked, this, [this](bool on) {
        model()->setAutoHandup(on);
        updateHandupButton();
    });
    layout->addWidget(m_autoButton);
    updateHandupButton();
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::TeacherSeatUpdate, [this](const QVariantMap &) {
            updateHandupButton();
        });
}

HandupModel *HandRaiseStuViewController::model()
{
    // Made on first use, which is already in the constructor through updateHandupButton: m_seats
    // must be set before that call.
    if (!m_model)
        m_model = std::make_unique<HandupModel>(m_seats);
    return m_model.get();
}

void HandRaiseStuViewController::updateHandupButton()
{
    m_autoButton->showState(model()->autoHandup());
    // The switch is the teacher side's: a student sees the class's setting, unchangeable.
    m_autoButton->setEnabled(HandupModel::mayChangeAutoHandup());
}
