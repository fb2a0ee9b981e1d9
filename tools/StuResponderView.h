#pragma once

#include "ui/VxCircleProgressView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

// The students' buzzer panel in the child room view: on a teacher's publish the card counts 3, 2,
// 1 while it jumps to a random place each second, then the buzzer button shows under a 9 s ring;
// one press sends this student's answer. The result names the winner the teacher's client
// announced, with a remark when it is this student, or says that nobody answered. Hiding the
// panel (a lost connection) stops its timers.

class StuResponderView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AnsweringMilliseconds = 9000;

    explicit StuResponderView(QWidget *parent = nullptr);

    // Display names: the name followed by the "left the class" mark in parentheses.
    QStringList &nameArray() { return m_nameArray; }
    // Hides the panel and its labels, forgets the first responder, stops its timers.
    void closeView();
    // The publishing teacher, sent back with the answer.
    void setPublishId(int64_t id) { m_publishId = id; }
    int64_t publishId() const { return m_publishId; }
    // Shows the panel and starts its 1 s ready count.
    void showStudentOrPanlistResView();
    void setSuccessId(int64_t id) { m_successId = id; }
    int64_t successId() const { return m_successId; }
    // The winner's name as the announcing client gave it ("RSuccessName"); empty when absent.
    void setSuccessName(const QString &name) { m_successName = name; }
    // The first responder's name, or that nobody answered. responderCount: the results counted
    // in this turn; a winner is shown only with the first. Returns whether a winner was shown
    // (the caller then starts counting the results afresh).
    bool showFirstResponderUser(int64_t responderCount = 1);
    // The buzzer button: sends this student's answer once.
    void studentResponderAction();

    // The card jump: x drawn below the width, moved left by the card's width when it would
    // stick out, never below 0 (and the same for y).
    static int jumpCoordinate(quint32 random, int extent, int cardExtent);

    QLabel *resultLabel() const { return m_resultLabel; }
    QLabel *stuRemindLabel() const { return m_stuRemindLabel; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QPushButton *countDownBtn() const { return m_countDownBtn; }
    QWidget *backView() const { return m_backView; }
    QWidget *stuBackImageView() const { return m_stuBackImageView; }
    // The 9-second ring over the card's disc; made when missing for a turn, removed by the
    // result and by closeView().
    VxCircleProgressView *progressView() const { return m_progressView; }
    // Makes the ring when there is none.
    void setProgressView();
    int readyCount() const { return m_readyCount; }
    QTimer *readyTimer() { return &m_timer; }
    QTimer *answeringTimer() { return &m_answeringTimer; }

    // Hiding the panel (the room does so when the connection drops) stops its timers.
    void setVisible(bool visible) override;

    // One tick of the ready timer: the card jumps; at the third the buzzer button and its ring.
    void prepareForTheCountdown();

private:
    void noResultView();
    void centreCard();
    // Stops a running fill and empties the ring.
    void emptyRing();
    void removeRing();

    QStringList m_nameArray;
    int64_t m_publishId = 0;
    int64_t m_successId = -1;
    QString m_successName;
    QPointer<QWidget> m_backView;
    QPointer<QWidget> m_stuBackImageView;
    QPointer<VxCircleProgressView> m_progressView;
    QPointer<QLabel> m_readyLabel;
    QPointer<QLabel> m_resultLabel;
    QPointer<QLabel> m_stuRemindLabel;
    QPointer<QLabel> m_tipLabel;
    QPointer<QPushButton> m_countDownBtn;
    QTimer m_timer;
    QTimer m_answeringTimer;
    int m_readyCount = 0;
};
