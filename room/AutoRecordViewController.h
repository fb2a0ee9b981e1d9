#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

class QTimer;

// The notice under the recording button that the class is being recorded by itself. It stays
// until the user dismisses it (a click outside its pop-over) or ShowMilliseconds after it was
// shown, when it asks to be closed (timedOut); the recording's own report does not close it.
class AutoRecordViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ShowMilliseconds = 5000;

    explicit AutoRecordViewController(const QString &nibName = "AutoRecordViewController",
                                      QWidget *parent = nullptr);

    QLabel *textLabel() const { return m_textLabel; }
    // Single shot, started when the notice shows.
    QTimer *closeTimer() const { return m_closeTimer; }

signals:
    void timedOut();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QLabel> m_textLabel;
    QTimer *m_closeTimer = nullptr;
};
