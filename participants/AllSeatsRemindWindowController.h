#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>

#include <cstdint>

// The warning shown when more raised hands are to be seated at once than interactive seats are
// free: how many are left and how many students must leave first.
class AllSeatsRemindWindowController : public WindowController
{
    Q_OBJECT
public:
    AllSeatsRemindWindowController(const QString &windowNibName,
                                   int64_t needSeats,
                                   int64_t leftSeats,
                                   QWidget *parent = nullptr);

    int64_t needSeats() const { return m_needSeats; }
    int64_t leftSeats() const { return m_leftSeats; }
    QLabel *remindLabel() const { return m_remindLabel; }
    void sureButtonClick() { close(); }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    int64_t m_needSeats;
    int64_t m_leftSeats;
    QPointer<QLabel> m_remindLabel;
    QPointer<CustomButton> m_sureButton;
};
