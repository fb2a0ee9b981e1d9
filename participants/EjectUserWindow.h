#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QString>

#include <cstdint>

class RoomManager;

// The shared confirmation window before a presenter change: the caller hands over the user and
// the tip type, which chooses the question, the buttons and what confirming does. Type 5 hands
// the presenter right to the user, type 6 takes it from whoever holds it, type 7 only tells that
// leaving the teacher seat cost the presenter right. Confirm, cancel and closing all hide the
// window; it is made once per caller and reused. Main thread only.
class EjectUserWindow : public WindowController
{
    Q_OBJECT
public:
    // The facade defaults to the process's one.
    explicit EjectUserWindow(const QString &windowNibName = "EjectUserWindow",
                             QWidget *parent = nullptr,
                             RoomManager *facade = nullptr);

    int64_t userId() const { return m_userId; }
    void getEjectUser(int64_t userId) { m_userId = userId; }
    int64_t tipType() const { return m_tipType; }
    // Sets the question and lays out the buttons for the type.
    void getTipTypeAbouTips(int64_t type);

    QLabel *tipsTF() const { return m_tipsTF; }
    CustomButton *configureBtn() const { return m_configureBtn; }
    CustomButton *cancleBtn() const { return m_cancleBtn; }

    void clickEjectUserButton();
    void clickCancleButton() { hide(); }

signals:
    // The presenter changed through this window: the room ends what the presenter ran.
    void presenterChanged(int64_t userId);
    // A notice for the room's prompt strip.
    void showTipsView(const QString &text);

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    void closeEvent(QCloseEvent *event) override;

private:
    RoomManager &facade() const;

    RoomManager *m_facade;
    int64_t m_userId = 0;
    int64_t m_tipType = -1;
    QPointer<QLabel> m_tipsTF;
    QPointer<CustomButton> m_configureBtn;
    QPointer<CustomButton> m_cancleBtn;
};
