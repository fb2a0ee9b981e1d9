/*
 * Shows a paper to a student, records the choices, hands them in and then shows a result.
 * loadWindow builds the widgets, windowDidLoad places and fills them, and reloadData lays out the
 * rows again after a change. A click in a row comes back through a callback to selectOption, which
 * changes the paper's options and keeps a second record by row and position. That record lets
 * setPageModel put the choices on a replacement paper before submitVote runs. m_hasSubmit is the
 * shared switch: while it is set, choosing and submitting do nothing and reloadData leaves out the
 * submit row.
 */
#include "votes/VoteStuAnsWindowController.h"

#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/CommonTitleBarViewController.h"
#include "ui/SystemFont.h"
#include "ui/TitleBar.h"
#include "votes/VoteConfirmWindowController.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteStuQaCellView.h"
#include "votes/VoteTableView.h"

#include <QFontMetrics>

#include <cmath>

namespace {

// Plain text is set explicitly because QLabel otherwise guesses the format, and a title that looks
// like markup would be rendered as markup.
QLabel *sheetLabel(QWidget *parent, const QString &name, qreal size)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::systemFontOfSize(size));
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    return label;
}

// Storing a choice and reading it back for a new paper must build the same key: row 3 is "3".
QString rowKey(int64_t row)
{
    return QString::number(row);
}

} // namespace

// Only builds the widgets. The constructor that takes a paper delegates here first and then runs
// windowDidLoad, which needs both the widgets and m_pageModel.
VoteStuAnsWindowController::VoteStuAnsWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(WindowWidth, 560), parent)
{
    loadWindow();
}

VoteStuAnsWindowController::VoteStuAnsWindowController(const QString &nibName,
                                                       std::shared_ptr<VotePageModel> model,
                                                       QWidget *parent)
    : VoteStuAnsWindowController(nibName, parent)
{
    m_pageModel = std::move(model);
    windowDidLoad();
}

VoteDataManager *VoteStuAnsWindowController::store() const
{
    return m_store ? m_store : VoteDataManager::sharedInstanced();
}

void VoteStuAnsWindowController::loadWindow()
{
    m_titleLabel = sheetLabel(this, QStringLiteral("titleLabel"), 14);
    m_timeLabel = sheetLabel(this, QStringLiteral("timeLabel"), 12);
    m_scoreLabel = sheetLabel(this, QStringLiteral("scoreLabel"), 12);

    m_resultScoreView = new QWidget(this);
    m_resultScoreView->setObjectName(QStringLiteral("resultScoreView"));
    m_resultScoreView->setAutoFillBackground(true);
    QPalette palette = m_resultScoreView->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.25390625f, 0.265625f, 0.30078125f));
    m_resultScoreView->setPalette(palette);
    m_resultScoreLabel = sheetLabel(m_resultScoreView, QStringLiteral("resultScoreLabel"), 14);
    m_resultScoreLabel->setAlignment(Qt::AlignCenter);
    m_resultScoreView->hide();

    m_tableView = VoteTableView::make(this);
    m_rows = m_tableView->widget();
}

void VoteStuAnsWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("试卷")));
    // The sheet cannot be closed while it is being answered.
    showCloseButton(false);

    const int top = contentsMargins().top();
    const QFontMetrics titleMetrics(m_titleLabel->font());
    m_titleLabel->setGeometry(20, top + 8, WindowWidth - 40, 22);
    m_timeLabel->setGeometry(20, top + 34, 200, 20);
    m_scoreLabel->setGeometry(240, top + 34, 200, 20);
    // The result view takes the same 60 pixels as the title, time and score and was created after
    // them, so it covers them once shown.
    m_resultScoreView->setGeometry(0, top, WindowWidth, TopHeight);
    m_resultScoreLabel->setGeometry(0, 0, WindowWidth, TopHeight);
    m_tableView->setGeometry(0, top + TopHeight, WindowWidth, height() - top - TopHeight);

    // With no paper the labels are filled from this default one. It is a named local because page
    // only refers to it.
    const VotePageModel empty;
    const VotePageModel &page = m_pageModel ? *m_pageModel : empty;
    // A title of any length keeps to one line.
    m_titleLabel->setText(titleMetrics.elidedText(
        VoteTableView::shownTitle(page.title), Qt::ElideRight, m_titleLabel->width()));
    m_titleLabel->setToolTip(VoteTableView::shownTitle(page.title));
    m_stuSelectDict.clear();
    m_timeLabel->setText(answerTimeText(page.ansTime));
    m_scoreLabel->setText(Localized::string(QStringLiteral("试卷总分："))
                          + QString::number(page.totalScore)
                          + Localized::string(QStringLiteral("分")));
    reloadData();
}

void VoteStuAnsWindowController::showCloseButton(bool shown)
{
    // Hides or shows the whole title bar controller, not a single button, and does nothing when
    // there is none.
    if (auto *buttons = findChild<CommonTitleBarViewController *>())
        buttons->setVisible(shown);
}

QString VoteStuAnsWindowController::answerTimeText(double ansTime)
{
    const QString label = Localized::string(QStringLiteral("答题时间："));
    // No limit for 0, and for times that are no count of seconds.
    if (!std::isfinite(ansTime) || ansTime <= 0 || ansTime >= 1e12)
        return label + Localized::string(QStringLiteral("不限"));
    // Whole seconds only, and minutes are not turned into hours: 90.9 gives 01:30 and 7200 gives
    // 120:00. The checks above come first because converting a NaN or an out-of-range double to an
    // integer is undefined.
    const auto seconds = static_cast<int64_t>(ansTime);
    return label
           + QStringLiteral("%1:%2")
                 .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Five questions give six rows before submission and five afterwards.
int VoteStuAnsWindowController::numberOfRowsInTableView() const
{
    const int questions = m_pageModel ? int(m_pageModel->qaList.size()) : 0;
    return questions + (m_hasSubmit ? 0 : 1);
}

double VoteStuAnsWindowController::heightOfRow(int row) const
{
    const int questions = m_pageModel ? int(m_pageModel->qaList.size()) : 0;
    // A null question takes no room, and a negative height counts as 0 so that later rows do not
    // move up. A row past the questions is taken for the submit row.
    if (row < questions)
        return std::max(m_pageModel->qaList[row] ? m_pageModel->qaList[row]->cellHeight : 0.0, 0.0);
    return VoteStuSubmitCellView::Height;
}

VoteStuQaCellView *VoteStuAnsWindowController::questionCell(int row) const
{
    return row >= 0 && row < m_cells.size() ? m_cells[row].data() : nullptr;
}

void VoteStuAnsWindowController::reloadData()
{
    const int questions = m_pageModel ? int(m_pageModel->qaList.size()) : 0;
    // Cells are kept and laid out again; the ones past the questions go.
    while (m_cells.size() > questions) {
        if (VoteStuQaCellView *cell = m_cells.takeLast()) {
            cell->hide();
            cell->deleteLater();
        }
    }
    const int width = WindowWidth - 20;
    int y = 0;
    for (int row = 0; row < questions; ++row) {
        if (m_cells.size() <= row) {
            auto *cell = new VoteStuQaCellView(m_rows);
            QPointer<VoteStuAnsWindowController> self(this);
            // The cell keeps the row number it was made with. That stays right because cells are
            // added and removed only at the end of the list.
            cell->setSelectCallBack([self, row](int64_t position) {
                if (self)
                    self->selectOption(row, position);
            });
            m_cells.append(cell);
        }
        VoteStuQaCellView *cell = m_cells[row];
        const auto &question = m_pageModel->qaList[row];
        if (!question)
            continue;
        // Must come before updateFramesWithModel, whose layout uses the flag for the right marks
        // and the result line.
        cell->setShowsKey(carriesKey(*m_pageModel));
        cell->resize(width, int(heightOfRow(row)));
        cell->updateFramesWithModel(question, row);
        cell->move(0, y);
        cell->show();
        // The same truncated height as in the resize, so rows meet exactly: heights of 120 and
        // 95.5 put the next row at 215.
        y += int(heightOfRow(row));
    }
    if (!m_hasSubmit) {
        if (!m_submitCell) {
            m_submitCell = new VoteStuSubmitCellView(m_rows);
            QPointer<VoteStuAnsWindowController> self(this);
            m_submitCell->setSubmitCallBack([self] {
                if (self)
                    self->submitButtonClicked();
            });
        }
        m_submitCell->setGeometry(0, y, width, VoteStuSubmitCellView::Height);
        m_submitCell->show();
        y += VoteStuSubmitCellView::Height;
    } else if (m_submitCell) {
        // submitVote may be running from this row's own button, so the row is hidden now and
        // deleted later.
        m_submitCell->hide();
        m_submitCell->deleteLater();
        m_submitCell = nullptr;
    }
    // The rows are placed by hand, so the widget that holds them has to be given their total
    // height.
    m_rows->resize(width, y);
}

void VoteStuAnsWindowController::selectOption(int64_t row, int64_t position)
{
    if (m_hasSubmit || !m_pageModel || row < 0 || row >= m_pageModel->qaList.size())
        return;
    const auto &question = m_pageModel->qaList[row];
    if (!question)
        return;
    QList<VoteAnsInfoBean> &options = question->answers();
    if (position < 0 || position >= options.size())
        return;
    VoteAnsInfoBean &option = options[position];
    QSet<qint64> chosen = m_stuSelectDict.value(rowKey(row));
    // Each click flips one option: with positions 0 and 2 chosen, another click on 0 leaves only
    // 2.
    if (question->isMultiSelect) {
        option.stuSelected = !option.stuSelected;
        if (option.stuSelected)
            chosen.insert(position);
        else
            chosen.remove(position);
    } else {
        // Choosing the marked option again changes nothing, so a single choice can be moved but
        // not taken back.
        if (option.stuSelected)
            return;
        // All flags are cleared before the new one is set, because the loop passes over the new
        // option too.
        for (auto &other : options)
            other.stuSelected = false;
        option.stuSelected = true;
        chosen.clear();
        chosen.insert(position);
    }
    // The rows are drawn from the options' own flags; this record is what survives when the paper
    // object is replaced.
    m_stuSelectDict.insert(rowKey(row), chosen);
    reloadData();
}

// A null question counts as unanswered: one null, one without a choice and one with a choice give
// 2.
int64_t VoteStuAnsWindowController::unansweredCount(const VotePageModel &page)
{
    int64_t count = 0;
    for (const auto &question : page.qaList) {
        const bool answered
            = question
              && std::any_of(question->answers().begin(),
                             question->answers().end(),
                             [](const VoteAnsInfoBean &o) { return o.stuSelected; });
        count += answered ? 0 : 1;
    }
    return count;
}

// One marked option anywhere is enough for the whole paper. Null questions are passed over.
bool VoteStuAnsWindowController::carriesKey(const VotePageModel &page)
{
    if (page.resultPublish)
        return true;
    for (const auto &question : page.qaList) {
        if (!question)
            continue;
        for (const auto &option : question->answers()) {
            if (option.selected)
                return true;
        }
    }
    return false;
}

void VoteStuAnsWindowController::submitButtonClicked()
{
    if (m_hasSubmit || !m_pageModel)
        return;
    const int64_t unanswered = unansweredCount(*m_pageModel);
    if (unanswered == 0) {
        submitVote();
        return;
    }
    // At most one dialog is kept, and each new one is made with the present count.
    if (m_unfinishWindow) {
        m_unfinishWindow->close();
        m_unfinishWindow->deleteLater();
        m_unfinishWindow = nullptr;
    }
    m_unfinishWindow = new VoteUnfinishedWindowController(
        QStringLiteral("VoteUnfinishedWindowController"), unanswered, this);
    QPointer<VoteStuAnsWindowController> self(this);
    // When goOn is true the student returns to the paper and nothing is submitted.
    m_unfinishWindow->setFinishCallBack([self](bool goOn) {
        if (self && !goOn)
            self->submitVote();
    });
    m_unfinishWindow->showWindow();
}

void VoteStuAnsWindowController::submitVote()
{
    // The submit button, the dialog and the arrival of the ended paper can all lead here; the
    // first submission counts.
    if (m_hasSubmit || !m_pageModel)
        return;
    VotePageModel &page = *m_pageModel;
    const bool ended = page.deadline;
    // The store is called for an ended paper too, but its answer matters only for one still open:
    // ended with a refusal is accepted, open with a refusal is not.
    const bool sent = store()->submitVote(page);
    // An ended paper is not sent; anything else the service refused (the answering ended before
    // its end reached this client) is said in the result.
    m_submissionAccepted = ended || sent;
    store()->setStuPage(m_pageModel);
    // Set before the dialog is closed and the rows are reloaded: a call back into submitVote now
    // returns at once, and reloadData drops the submit row.
    m_hasSubmit = true;
    // An unanswered-questions dialog still open (the end came first) has nothing left to ask.
    if (m_unfinishWindow)
        m_unfinishWindow->close();
    reloadData();

    m_resultScoreView->show();
    m_scoreLabel->hide();
    m_timeLabel->hide();
    // The tests go from least to most that can be shown: no key, a key but no points to give, then
    // the score. A refusal replaces whichever text was picked.
    QString result;
    if (!carriesKey(page))
        result = Localized::string(QStringLiteral("答案已提交，请等待老师公布结果"));
    else if (page.totalScore == 0)
        result = Localized::string(QStringLiteral("正确答案已公布，请仔细核对"));
    else
        result = QStringLiteral("您的得分：%1").arg(VoteDataManager::scoreOfAnswers(page));
    if (!m_submissionAccepted)
        result = Localized::string(QStringLiteral("提交失败，答题已结束"));
    m_resultScoreLabel->setText(result);

    // Posted after the flag, the store's page and the result are in place, so a receiver that asks
    // this window finds it submitted.
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MySubmitNoti);
    showCloseButton(true);
}

void VoteStuAnsWindowController::setPageModel(std::shared_ptr<VotePageModel> model)
{
    m_pageModel = std::move(model);
    // Without a paper, or after submission, the rows are laid out from what was given and no
    // choices are re-applied.
    if (!m_pageModel || m_hasSubmit) {
        reloadData();
        return;
    }
    for (qsizetype row = 0; row < m_pageModel->qaList.size(); ++row) {
        const auto &question = m_pageModel->qaList[row];
        if (!question)
            continue;
        // Every flag is overwritten: a record of 0 and 2 on four options gives true, false, true,
        // false. Matching is by place, so the new paper must keep its questions and options in the
        // same order.
        const QSet<qint64> chosen = m_stuSelectDict.value(rowKey(row));
        QList<VoteAnsInfoBean> &options = question->answers();
        for (qsizetype j = 0; j < options.size(); ++j)
            options[j].stuSelected = chosen.contains(j);
    }
    submitVote();
}
