#pragma once

#include "participants/HandRaisePaneLook.h"
#include "participants/HandupModel.h"

#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <memory>

// The teacher's pane of raised hands: the list, the automatic-seating switch and the button that
// seats all. It refreshes whenever the seats change ("TeacherSeatUpdate"). Each row names the
// student and has a seat button that seats or stands the student up, as its row showed.
class HandRaiseViewController : public QWidget
{
    Q_OBJECT
public:
    // The seats are handed to the hand-up model.
    explicit HandRaiseViewController(HandupSeats *seats, QWidget *parent = nullptr);

    HandupModel *model();
    HandupCheckButton *autoButton() const { return m_autoButton; }
    CustomButton *keySeatsButton() const { return m_keySeatsButton; }
    QListWidget *tableView() const { return m_tableView; }

    // Shows the model's automatic-seating setting on the switch.
    void updateHandupButton();
    void updateSeatInfos();
    // Fills the table from the model's rows as they are.
    void reloadTable();

private:
    HandupSeats *m_seats = nullptr;
    std::unique_ptr<HandupModel> m_model;
    QPointer<HandupCheckButton> m_autoButton;
    QPointer<CustomButton> m_keySeatsButton;
    QPointer<QListWidget> m_tableView;
};
