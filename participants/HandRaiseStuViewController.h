#pragma once

#include "participants/HandRaisePaneLook.h"
#include "participants/HandupModel.h"

#include <QPointer>
#include <QWidget>

#include <memory>

// The teacher's small pane when nobody has a raised hand: only the automatic-seating switch.
class HandRaiseStuViewController : public QWidget
{
    Q_OBJECT
public:
    // The seats are handed to the hand-up model.
    explicit HandRaiseStuViewController(HandupSeats *seats, QWidget *parent = nullptr);

    HandupModel *model();
    HandupCheckButton *autoButton() const { return m_autoButton; }
    void updateHandupButton();

private:
    HandupSeats *m_seats = nullptr;
    std::unique_ptr<HandupModel> m_model;
    QPointer<HandupCheckButton> m_autoButton;
};
