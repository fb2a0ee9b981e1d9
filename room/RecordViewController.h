#pragma once

#include "ui/CustomButton.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

// The recording reminder under the recording button: asks whether to start (or to stop) the
// recording now, to be reminded again after the interval, or not to be reminded any more.
class RecordViewController : public QWidget
{
    Q_OBJECT
public:
    // remindMinutes: the reminder interval the "remind again" button names.
    explicit RecordViewController(int32_t remindMinutes,
                                  const QString &nibName = "RecordViewController",
                                  QWidget *parent = nullptr);

    // Called with an empty text once a button has done its work.
    using Result = std::function<void(const QString &)>;
    void setResult(Result result) { m_result = std::move(result); }

    // Non-zero: the reminder to start recording; 0: the reminder to stop it.
    void setRecordRedminType(int64_t type);
    int64_t type() const { return m_type; }

    QLabel *remindLabel() const { return m_remindLabel; }
    CustomButton *fiveMinButton() const { return m_fiveMinButton; }
    CustomButton *noRemindButton() const { return m_noRemindButton; }
    CustomButton *startRecordButton() const { return m_startRecordButton; }

    void fiveMinButtonClick();
    void noRemindButtonClick();
    void startRecordButtonClick();

private:
    void finish();

    Result m_result;
    int64_t m_type = 0;
    QPointer<QLabel> m_remindLabel;
    QPointer<CustomButton> m_fiveMinButton;
    QPointer<CustomButton> m_noRemindButton;
    QPointer<CustomButton> m_startRecordButton;
};
