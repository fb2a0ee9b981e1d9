/*
 * Shows a student the published results of a paper, one fixed row per question in a scrolled list,
 * with the score above when this student handed the paper in. The widgets are built first; the
 * model is then matched against the page the store keeps, and the rows are placed from top to
 * bottom. That match comes before the rows because it sets m_handedIn, on which the score, the row
 * heights and the result lines depend. The accessors by row read the lists filled during that
 * single pass, so they follow the order of the paper's questions.
 */
#include "votes/VoteStuResultWindowController.h"

#include "platform/Localized.h"
#include "ui/SystemFont.h"
#include "ui/TitleBar.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteStuQaCellView.h"
#include "votes/VoteTableView.h"

VoteStuResultWindowController::VoteStuResultWindowController(const QString &nibName,
                                                             QWidget *parent)
    : ToolWindow(nibName, QSize(WindowWidth, 560), parent)
{
    loadWindow();
}

// Delegates first, so the label and the list exist before windowDidLoad places and fills them; the
// model is stored before that call because the rows are built from it.
VoteStuResultWindowController::VoteStuResultWindowController(const QString &nibName,
                                                             std::shared_ptr<VotePageModel> model,
                                                             QWidget *parent,
                                                             VoteDataManager *store)
    : VoteStuResultWindowController(nibName, parent)
{
    m_pageModel = std::move(model);
    windowDidLoad(store ? store : VoteDataManager::sharedInstanced());
}

void VoteStuResultWindowController::loadWindow()
{
    m_scoreLabel = new QLabel(this);
    m_scoreLabel->setObjectName(QStringLiteral("scoreLabel"));
    m_scoreLabel->setTextFormat(Qt::PlainText);
    m_scoreLabel->setAlignment(Qt::AlignCenter);
    m_scoreLabel->setFont(SystemFont::systemFontOfSize(14));
    m_scoreLabel->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: transparent; }"));
    m_tableView = VoteTableView::make(this);
    m_rows = m_tableView->widget();
}

// Writes into page itself, which the window shares with whoever else holds the model. An empty or
// different paper id returns false before anything is changed.
bool VoteStuResultWindowController::takeChoices(VotePageModel &page, const VotePageModel &submitted)
{
    if (submitted.strId.isEmpty() || submitted.strId != page.strId)
        return false;
    for (const auto &question : page.qaList) {
        if (!question)
            continue;
        std::shared_ptr<VoteQaModel> handedIn;
        // The search runs to the end, so if an id occurs twice the last match is used.
        for (const auto &candidate : submitted.qaList) {
            if (candidate && candidate->strId == question->strId)
                handedIn = candidate;
        }
        for (auto &option : question->answers()) {
            // Cleared first, so an option counts as chosen only if the handed-in question says so;
            // a question with no match ends with no choices.
            option.stuSelected = false;
            if (!handedIn)
                continue;
            for (const auto &chosen : handedIn->answers()) {
                if (chosen.strId == option.strId && chosen.stuSelected)
                    option.stuSelected = true;
            }
        }
    }
    return true;
}

void VoteStuResultWindowController::windowDidLoad(VoteDataManager *store)
{
    const VotePageModel empty;
    const VotePageModel &page = m_pageModel ? *m_pageModel : empty;
    TitleBar::resetTitleBarWithTitle(this, VoteTableView::shownTitle(page.title));
    const int top = contentsMargins().top();
    m_scoreLabel->setGeometry(0, top, WindowWidth, ScoreHeight);
    m_tableView->setGeometry(0, top + ScoreHeight, WindowWidth, height() - top - ScoreHeight);

    // Must come before the score and the rows: page refers to the same object, so scoreOfAnswers
    // and addResultLine read the choices written here.
    if (m_pageModel && store && store->stuPage())
        m_handedIn = takeChoices(*m_pageModel, *store->stuPage());
    if (m_handedIn && page.totalScore != 0)
        m_scoreLabel->setText(
            QStringLiteral("您的得分：%1").arg(VoteDataManager::scoreOfAnswers(page)));

    const int width = WindowWidth - 20;
    int y = 0;
    for (int row = 0; row < numberOfRowsInTableView(); ++row) {
        const auto &question = m_pageModel->qaList[row];
        auto *rowView = new QWidget(m_rows);
        rowView->setObjectName(QStringLiteral("resultRow"));
        auto *cell = new VoteQaCellView(rowView);
        // A null question gets its entries too, so that an index into m_cells and m_lines stays
        // the question's row; it takes no height.
        m_cells.append(cell);
        m_lines.append(VoteStuQaCellView::ResultLine{});
        if (!question)
            continue;
        const int rowHeight = int(heightOfRow(row));
        rowView->setGeometry(0, y, width, rowHeight);
        cell->updateFramesWithModel(question, row, true);
        cell->editButton()->hide();
        cell->deleteButton()->hide();
        cell->move(0, 0);
        if (m_handedIn)
            m_lines[row]
                = VoteStuQaCellView::addResultLine(rowView, *question, true, 53, rowHeight);
        rowView->show();
        y += rowHeight;
    }
    m_rows->resize(width, y);
}

int VoteStuResultWindowController::numberOfRowsInTableView() const
{
    return m_pageModel ? int(m_pageModel->qaList.size()) : 0;
}

double VoteStuResultWindowController::heightOfRow(int row) const
{
    if (row < 0 || row >= numberOfRowsInTableView() || !m_pageModel->qaList[row])
        return 0;
    // A cell height of 150 gives 170 once the paper was handed in and 150 otherwise; a height of 0
    // counts as 1.
    return std::max(m_pageModel->qaList[row]->cellHeight, 1.0)
           + (m_handedIn ? ResultLineHeight : 0);
}

VoteQaCellView *VoteStuResultWindowController::questionCell(int row) const
{
    return row >= 0 && row < m_cells.size() ? m_cells[row].data() : nullptr;
}

QLabel *VoteStuResultWindowController::rightAnswerLabel(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines[row].rightAnswer : nullptr;
}

QLabel *VoteStuResultWindowController::myAnswerLabel(int row) const
{
    return row >= 0 && row < m_lines.size() ? m_lines[row].myAnswer : nullptr;
}
