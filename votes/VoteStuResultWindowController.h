#pragma once

#include "ui/ToolWindow.h"
#include "votes/VoteModels.h"
#include "votes/VoteQaCellView.h"
#include "votes/VoteStuQaCellView.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <memory>

class VoteDataManager;

// A student's result window for a paper whose results are published; the room keeps it and
// closes it when the connection is lost. Every question is the paper list's published row (each
// option's count and share, the right options marked); when this student handed the paper in
// (the store keeps what was handed in), a line under it gives the right letters beside the
// student's own, and the window shows the student's score.
class VoteStuResultWindowController : public ToolWindow
{
    Q_OBJECT
public:
    static constexpr int WindowWidth = VoteQaCellView::CellWidth + 20;
    static constexpr int ScoreHeight = 40;
    // The room each row gives the student's line.
    static constexpr double ResultLineHeight = 20;

    explicit VoteStuResultWindowController(const QString &nibName = "VoteStuResultWindowController",
                                           QWidget *parent = nullptr);
    VoteStuResultWindowController(const QString &nibName,
                                  std::shared_ptr<VotePageModel> model,
                                  QWidget *parent = nullptr,
                                  VoteDataManager *store = nullptr);

    const std::shared_ptr<VotePageModel> &pageModel() const { return m_pageModel; }

    int numberOfRowsInTableView() const;
    double heightOfRow(int row) const;
    VoteQaCellView *questionCell(int row) const;
    // The student's line under the row; nullptr when the paper was not handed in here.
    QLabel *rightAnswerLabel(int row) const;
    QLabel *myAnswerLabel(int row) const;
    QScrollArea *tableView() const { return m_tableView; }
    // "您的得分：%ld" when this student handed the paper in; empty otherwise.
    QLabel *scoreLabel() const { return m_scoreLabel; }

private:
    void loadWindow();
    void windowDidLoad(VoteDataManager *store);
    // The student's handed-in choices, matched by the question's and the option's ids.
    static bool takeChoices(VotePageModel &page, const VotePageModel &submitted);

    std::shared_ptr<VotePageModel> m_pageModel;
    QPointer<QScrollArea> m_tableView;
    QPointer<QWidget> m_rows;
    QList<QPointer<VoteQaCellView>> m_cells;
    QList<VoteStuQaCellView::ResultLine> m_lines;
    bool m_handedIn = false;
    QPointer<QLabel> m_scoreLabel;
};
