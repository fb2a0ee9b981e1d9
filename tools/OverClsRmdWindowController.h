#pragma once

#include "ui/CustomButton.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

// The teacher's confirmation that the class ends. Confirming ends the class for everyone (and
// starts the end-of-class count-down when the class ends by itself), stops the recording or asks
// whether to stop it, rings the bell when so set and files the class-ended report; cancelling
// does nothing. The window closes either way and is deleted on close.
class OverClsRmdWindowController : public QWidget
{
    Q_OBJECT
public:
    explicit OverClsRmdWindowController(const QString &nibName = "OverClsRmdWindowController",
                                        QWidget *parent = nullptr);

    // Asks for the reminder to stop the recording (kind 0), when the recording does not stop by
    // itself at the end of the class.
    void setShowRecordTip(std::function<void(int64_t)> showRecordTip)
    {
        m_showRecordTip = std::move(showRecordTip);
    }

    // The count-down's room data: the service time when it begins and its length in seconds.
    static std::string countdownJson(uint32_t serverTimeMs, int64_t durationSeconds);

    // The question with the minutes to the automatic end and the link to the class settings.
    static QString remindText(int64_t minutes);
    // The settings link closes the reminder and asks for the class settings; other links do
    // nothing.
    void hyperlinkToUrl(const QString &url);
    QLabel *tipsLabel() const { return m_tipsLabel; }

    CustomButton *confirmButton() const { return m_confirmButton; }
    CustomButton *cancelButton() const { return m_cancelButton; }
    void confirmButtonClick();
    void cancelButtonClick();

private:
    std::function<void(int64_t)> m_showRecordTip;
    QPointer<QLabel> m_tipsLabel;
    QPointer<CustomButton> m_confirmButton;
    QPointer<CustomButton> m_cancelButton;
};
