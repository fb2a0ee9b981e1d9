#pragma once

#include "tools/ResponderListWindow.h"
#include "ui/CustomButton.h"
#include "ui/CustomWindowController.h"
#include "ui/VxCircleProgressView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>

// The teacher's buzzer panel in the child room view. A turn: the start button publishes it, the
// panel counts 3, 2, 1 (one second each), then takes answers for 9 seconds, or until every
// student counted at the start has answered; then it shows the winner (the first answer it took)
// and tells the class with a "success" command, seating the winner when the class setting asks
// for it and the winner has a microphone. The answers arrive in arrival order as ids, "%.2f"
// times and display names.

class ResponderView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ReadySeconds = 3;
    static constexpr int AnsweringMilliseconds = 9000;

    explicit ResponderView(QWidget *parent = nullptr);

    QStringList &listArray() { return m_listArray; }
    QStringList &timeArray() { return m_timeArray; }
    QStringList &nameArray() { return m_nameArray; }
    QPushButton *reResponderBtn() const { return m_reResponderBtn; }
    QPushButton *responderBtn() const { return m_responderBtn; }
    QPushButton *closeBtn() const { return m_closeBtn; }
    QPushButton *listBtn() const { return m_listBtn; }
    // The list button: a new responder list window over this turn's answers.
    void getUserList();
    ResponderListWindow *responderListWindow() const { return m_responderListWindow; }
    // The turn number and class name the export's default file name carries.
    void setExportNaming(int64_t turn, const QString &className)
    {
        m_turn = turn;
        m_className = className;
    }

    // The start button: publishes a turn and starts the ready count.
    void startResponder();
    // Back to the start state with the lists emptied.
    void clickResResponder();
    // The ready view shows "3"; the students of the class are counted for this turn.
    void clickReponderButton();
    // The 1 s repeating 3-2-1 ready timer.
    void creatCountDownTimer();
    // After each answer taken: the answered figure; the answering ends when all have answered.
    void publishFistResponder(bool unused);
    // The close button: tells the class and closes the panel.
    void closeResponderView();
    // Hides the panel, stops its timers and shows the start button again.
    void closeView();
    // Makes the ready view once and shows "3".
    void setProgressView();

    // Whether an answer from this user counts in the running turn: a student counted at the
    // start who has not answered yet. Outside a turn on this panel every answer counts once.
    bool countsAnswerFrom(int64_t userId) const;
    // Answers are taken: from the third ready tick to the end of the answering time.
    bool isAnswering() const { return m_answering; }
    // The answering time has ended on this panel (answers arriving later are not taken).
    bool answeringEnded() const { return m_answeringEnded; }
    // Ends the answering time now, as its 9 seconds running out does.
    void endAnswering();

    int readyCount() const { return m_readyCount; }
    int answeredCount() const { return int(m_listArray.size()); }
    int64_t currentNum() const { return m_currentNum; }
    QLabel *readyLabel() const { return m_readyLabel; }
    QWidget *readyView() const { return m_readyView; }
    QWidget *waitView() const { return m_waitView; }
    QWidget *backImageView() const { return m_backImageView; }
    // The 9-second answering ring over the card's disc; null once removed (every student
    // answered, or the panel closed) until the next turn makes it again.
    VxCircleProgressView *progressView() const { return m_progressView; }
    QLabel *waitCountLabel() const { return m_waitCountLabel; }
    QWidget *resultView() const { return m_resultView; }
    QLabel *nameLbel() const { return m_nameLbel; }
    QLabel *noResultLabel() const { return m_noResultLabel; }
    QLabel *tipsLabel() const { return m_tipsLabel; }
    // The notice over the panel when the winner cannot be seated; its close button hides it.
    QWidget *tipView() const { return m_tipView; }
    void closeTipsView();
    // The one-button notice for a winner who left before the result; made on first need.
    CustomWindowController *remindWindowController() const { return m_remindWindowController; }
    QTimer *readyTimer() { return &m_timer; }
    QTimer *answeringTimer() { return &m_answeringTimer; }

    // One tick of the ready timer: "2", "1", then the answering time with its ring.
    void prepareForTheCountdown();

private:
    void showResultView();
    void sendCmdAndGoAsker();
    void creatMap();
    void broadcast(const QString &operation, const std::map<std::string, std::string> &more);
    void makeRing();
    void removeRing();

    QStringList m_listArray;
    QStringList m_timeArray;
    QStringList m_nameArray;
    QSet<int64_t> m_counted;
    QPointer<QPushButton> m_responderBtn;
    QPointer<QPushButton> m_reResponderBtn;
    QPointer<QPushButton> m_closeBtn;
    QPointer<QPushButton> m_listBtn;
    QPointer<ResponderListWindow> m_responderListWindow;
    int64_t m_turn = 0;
    QString m_className;
    QPointer<QWidget> m_resultView;
    QPointer<QWidget> m_backView;
    QPointer<QWidget> m_backImageView;
    QPointer<VxCircleProgressView> m_progressView;
    QPointer<QWidget> m_readyView;
    QPointer<QLabel> m_readyTipLabel;
    QPointer<QLabel> m_readyLabel;
    QPointer<QWidget> m_waitView;
    QPointer<QLabel> m_waitTipLabel;
    QPointer<QLabel> m_waitCountLabel;
    QPointer<QLabel> m_nameLbel;
    QPointer<QLabel> m_noResultLabel;
    QPointer<QWidget> m_tipView;
    QPointer<QLabel> m_tipsLabel;
    QPointer<QPushButton> m_tipCloseBtn;
    QPointer<CustomWindowController> m_remindWindowController;
    QTimer m_timer;
    QTimer m_answeringTimer;
    int m_readyCount = 0;
    int m_countTime = 0;
    int64_t m_currentNum = 0;
    bool m_inTurn = false;
    bool m_answering = false;
    bool m_answeringEnded = false;
};
