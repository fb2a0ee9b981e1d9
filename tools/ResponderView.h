#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
class QTimer;

// The teacher's buzzer panel in the child room view: the start button, the 3-2-1 ready count and
// the answers in arrival order (ids, "%.2f" times, display names).
class ResponderView : public QWidget
{
    Q_OBJECT
public:
    explicit ResponderView(QWidget *parent = nullptr);

    QStringList &listArray() { return m_listArray; }
    QStringList &timeArray() { return m_timeArray; }
    QStringList &nameArray() { return m_nameArray; }
    QPushButton *reResponderBtn() const { return m_reResponderBtn; }

    // Back to the start state with the lists emptied.
    void clickResResponder();
    // The ready view shows "3" and the answered figure starts at zero.
    void clickReponderButton();
    // The 1 s repeating 3-2-1 ready timer.
    void creatCountDownTimer();
    void publishFistResponder(bool unused);
    // Hides the panel, stops its timer and shows the start button again.
    void closeView();
    // Makes the ready view once and shows "3".
    void setProgressView();

    int readyCount() const { return m_readyCount; }
    int answeredCount() const { return int(m_listArray.size()); }
    QLabel *readyLabel() const { return m_readyLabel; }

private:
    void tick();

    QStringList m_listArray;
    QStringList m_timeArray;
    QStringList m_nameArray;
    QPointer<QPushButton> m_reResponderBtn;
    QPointer<QLabel> m_readyLabel;
    QPointer<QLabel> m_answeredLabel;
    QTimer *m_timer = nullptr;
    int m_readyCount = 0;
};
