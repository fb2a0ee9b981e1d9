#pragma once

#include "ui/ToolWindow.h"
#include "votes/VoteConfirmWindowController.h"
#include "votes/VoteModels.h"
#include "votes/VoteStuQaCellView.h"

#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QSet>

#include <memory>

class VoteDataManager;

// A student's answer window for a published paper; the room keeps it and closes it when the
// connection is lost. The student chooses options row by row and submits; the window then shows
// the student's choices as results and the score. At the end of the answering it takes the ended
// paper, re-applies the choices made so far and submits them.
//
// The students' copy of a paper carries no key until the results are published, so the score and
// the right letters are shown only for a paper that carries it; until then the window says the
// answers are handed in.
class VoteStuAnsWindowController : public ToolWindow
{
    Q_OBJECT
public:
    static constexpr int WindowWidth = 700;
    static constexpr int TopHeight = 60;

    explicit VoteStuAnsWindowController(const QString &nibName = "VoteStuAnsWindowController",
                                        QWidget *parent = nullptr);
    VoteStuAnsWindowController(const QString &nibName,
                               std::shared_ptr<VotePageModel> model,
                               QWidget *parent = nullptr);

    const std::shared_ptr<VotePageModel> &pageModel() const { return m_pageModel; }
    // The end of the answering: takes the ended paper, re-applies the choices recorded by row and
    // option position, and submits (once; a window that has submitted only takes the paper).
    void setPageModel(std::shared_ptr<VotePageModel> model);

    // The store submissions go to; the shared one unless set (tests).
    void setStore(VoteDataManager *store) { m_store = store; }
    VoteDataManager *store() const;

    bool hasSubmit() const { return m_hasSubmit; }
    void setHasSubmit(bool submitted) { m_hasSubmit = submitted; }
    // The choices by row ("%ld") as sets of option positions, apart from the paper's records.
    const QMap<QString, QSet<qint64>> &stuSelectDict() const { return m_stuSelectDict; }
    void setStuSelectDict(const QMap<QString, QSet<qint64>> &dict) { m_stuSelectDict = dict; }
    VoteUnfinishedWindowController *unfinishWindow() const { return m_unfinishWindow; }

    // The choosing rule for the option at position of the question at row.
    void selectOption(int64_t row, int64_t position);
    // The submit row's rule: submits, or asks first when questions are unanswered.
    void submitButtonClicked();
    // Hands the choices to the store and shows the result.
    void submitVote();
    // The service's answer to the last submission; false when it refused it.
    bool submissionAccepted() const { return m_submissionAccepted; }

    // Questions with no option chosen (a question without options is one of them).
    static int64_t unansweredCount(const VotePageModel &page);
    // The paper carries its key: its results are published or an option is marked right.
    static bool carriesKey(const VotePageModel &page);

    // The table: one row per question, and the submit row while not submitted.
    int numberOfRowsInTableView() const;
    double heightOfRow(int row) const;
    void reloadData();
    VoteStuQaCellView *questionCell(int row) const;
    VoteStuSubmitCellView *submitCell() const { return m_submitCell; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *scoreLabel() const { return m_scoreLabel; }
    QScrollArea *tableView() const { return m_tableView; }
    QWidget *resultScoreView() const { return m_resultScoreView; }
    QLabel *resultScoreLabel() const { return m_resultScoreLabel; }

    // "答题时间：01:30", "答题时间：不限" for 0; times that are no count of seconds read as no limit.
    static QString answerTimeText(double ansTime);

private:
    void loadWindow();
    void windowDidLoad();
    void showCloseButton(bool shown);

    std::shared_ptr<VotePageModel> m_pageModel;
    VoteDataManager *m_store = nullptr;
    bool m_hasSubmit = false;
    bool m_submissionAccepted = true;
    QMap<QString, QSet<qint64>> m_stuSelectDict;
    QPointer<VoteUnfinishedWindowController> m_unfinishWindow;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_scoreLabel;
    QPointer<QScrollArea> m_tableView;
    QPointer<QWidget> m_rows;
    QList<QPointer<VoteStuQaCellView>> m_cells;
    QPointer<VoteStuSubmitCellView> m_submitCell;
    QPointer<QWidget> m_resultScoreView;
    QPointer<QLabel> m_resultScoreLabel;
};
