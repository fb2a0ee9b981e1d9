/*
 * Builds the review window's controls once, then refills them from one shared paper model. The
 * constructor runs loadWindow before windowDidLoad, because the second places and fills what the
 * first creates. Later, updateReviewInfo swaps in the store's current paper and passes it on to
 * updateSubviews, for the status and button, and to reloadData, for the question rows. The click
 * handlers hand the work to the store and do not touch the labels themselves.
 */
#include "votes/VoteReviewWindowController.h"

#include "platform/Localized.h"
#include "ui/SystemFont.h"
#include "ui/TitleBar.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteTableView.h"

#include <QCloseEvent>

VoteReviewWindowController::VoteReviewWindowController(const QString &nibName,
                                                       std::shared_ptr<VotePageModel> model,
                                                       QWidget *parent,
                                                       VoteDataManager *store)
    : ToolWindow(nibName, QSize(WindowWidth, 560), parent)
    , m_pageModel(std::move(model))
    , m_store(store)
{
    loadWindow();
    windowDidLoad();
}

// A store given to the constructor wins; otherwise the shared one is looked up at each call and
// not kept.
VoteDataManager *VoteReviewWindowController::store() const
{
    return m_store ? m_store : VoteDataManager::sharedInstanced();
}

void VoteReviewWindowController::loadWindow()
{
    m_topView = new QWidget(this);
    m_topView->setObjectName(QStringLiteral("topView"));

    m_backButton = new CustomButton(m_topView);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_backButton->setGeometry(20, 10, 60, 30);
    m_backButton->setBorderWidth(0);
    m_backButton->setTitle(
        Localized::string(QStringLiteral("返回")), Qt::white, 12, Qt::AlignHCenter);
    connect(m_backButton,
            &QAbstractButton::clicked,
            this,
            &VoteReviewWindowController::backButtonClick);

    m_statusLabel = new QLabel(m_topView);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setFont(SystemFont::systemFontOfSize(12));
    m_statusLabel->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: transparent; }"));
    m_statusLabel->setGeometry(StatusXWithButton, 15, 90, 20);

    m_endButton = new CustomButton(m_topView);
    m_endButton->setObjectName(QStringLiteral("endButton"));
    m_endButton->setGeometry(WindowWidth - 100, 10, 80, 30);
    connect(
        m_endButton, &QAbstractButton::clicked, this, &VoteReviewWindowController::endButtonClick);

    m_tableView = VoteTableView::make(this);
    m_rows = m_tableView->widget();
}

void VoteReviewWindowController::windowDidLoad()
{
    m_titleView = TitleBar::resetTitleBarWithTitle(
        this, m_pageModel ? VoteTableView::shownTitle(m_pageModel->title) : QString());
    // Everything sits below the top margin: with a margin of 30, the strip starts at 30 and the
    // table at 80, taking the height that is left.
    const int top = contentsMargins().top();
    m_topView->setGeometry(0, top, WindowWidth, TopHeight);
    m_tableView->setGeometry(0, top + TopHeight, WindowWidth, height() - top - TopHeight);

    m_endButton->setBorderWidth(0);
    m_endButton->loadEnableBgColor(QColor::fromRgbF(47 / 256.0f, 154 / 256.0f, 255 / 256.0f),
                                   Qt::transparent);
    m_endButton->setTextAlignment(Qt::AlignHCenter);
    m_endButton->setTextEnable(true);
    m_endButton->updateLayer();
    updateSubviews();
    reloadData();
}

void VoteReviewWindowController::updateReviewInfo()
{
    m_pageModel = store()->reviewPage();
    // Stands in for a missing paper, so the title and m_hasAction are still reset; reloadData then
    // drops the rows, while updateSubviews leaves status and button as they were.
    const VotePageModel empty;
    const VotePageModel &page = m_pageModel ? *m_pageModel : empty;
    if (m_titleView)
        m_titleView->setTitleLabelString(VoteTableView::shownTitle(page.title));
    // Replaces whatever endButtonClick set, so the flag lasts only if the refreshed paper has its
    // results published and isTeaSelf set.
    m_hasAction = page.resultPublish && page.isTeaSelf;
    updateSubviews();
    reloadData();
}

void VoteReviewWindowController::updateSubviews()
{
    if (!m_pageModel)
        return;
    const VotePageModel &page = *m_pageModel;
    QString status;
    QString button;
    // The order matters, as the latest stage wins: a paper with both publish and deadline set
    // shows "答题已结束" and offers "发布结果".
    if (page.resultPublish) {
        status = QStringLiteral("结果已发布");
    } else if (page.deadline) {
        status = QStringLiteral("答题已结束");
        button = QStringLiteral("发布结果");
    } else if (page.publish) {
        status = QStringLiteral("答题中...");
        button = QStringLiteral("结束答题");
    } else {
        return; // a paper that is not out keeps what the window shows
    }
    m_statusLabel->setText(Localized::string(status));
    QRect frame = m_statusLabel->geometry();
    // Without a button the label moves right to 610, the button's own left edge (710 - 100).
    frame.moveLeft(button.isEmpty() ? StatusXAlone : StatusXWithButton);
    m_statusLabel->setGeometry(frame);
    m_endButton->setVisible(!button.isEmpty());
    if (!button.isEmpty())
        m_endButton->setTextString(Localized::string(button));
}

void VoteReviewWindowController::reloadData()
{
    const int rows = numberOfRowsInTableView();
    while (m_cells.size() > rows) {
        if (VoteQaCellView *cell = m_cells.takeLast()) {
            // Hidden at once, since deleteLater only takes effect when control returns to the
            // event loop.
            cell->hide();
            cell->deleteLater();
        }
    }
    int y = 0;
    for (int row = 0; row < rows; ++row) {
        // A cell's index equals its question's row, so a null question still gets a cell; it stays
        // hidden and adds no height.
        if (m_cells.size() <= row)
            m_cells.append(new VoteQaCellView(m_rows));
        VoteQaCellView *cell = m_cells[row];
        const auto &question = m_pageModel->qaList[row];
        if (!question) {
            cell->hide();
            continue;
        }
        cell->updateFramesWithModel(question, row, true);
        cell->editButton()->hide();
        cell->deleteButton()->hide();
        cell->move(0, y);
        cell->show();
        // The fraction is cut off: heights of 120.6 and 80 put the second row at 120 and end the
        // content at 200.
        y += int(heightOfRow(row));
    }
    m_rows->resize(VoteQaCellView::CellWidth, y);
}

int VoteReviewWindowController::numberOfRowsInTableView() const
{
    return m_pageModel ? int(m_pageModel->qaList.size()) : 0;
}

double VoteReviewWindowController::heightOfRow(int row) const
{
    if (row < 0 || row >= numberOfRowsInTableView() || !m_pageModel->qaList[row])
        return 0;
    // A present question takes at least one pixel, even if its cellHeight is 0; a null one takes
    // none.
    return std::max(m_pageModel->qaList[row]->cellHeight, 1.0);
}

VoteQaCellView *VoteReviewWindowController::questionCell(int row) const
{
    return row >= 0 && row < m_cells.size() ? m_cells[row].data() : nullptr;
}

void VoteReviewWindowController::backButtonClick()
{
    store()->showVoteMainWindowController();
    // Closing runs closeEvent, so going back can also close the published results.
    close();
}

void VoteReviewWindowController::endButtonClick()
{
    if (!m_pageModel)
        return;
    // Tested in the same order as in updateSubviews, so that a click does what the button's text
    // says.
    if (m_pageModel->deadline) {
        store()->publishResultVote(*m_pageModel);
        // Not enough by itself: closeEvent also requires the paper's resultPublish.
        m_hasAction = true;
    } else if (m_pageModel->publish) {
        store()->endVote(*m_pageModel);
    }
}

void VoteReviewWindowController::closeEvent(QCloseEvent *event)
{
    // Only this window's own closing counts; the students' result windows close with it when
    // this teacher published the results.
    if (m_pageModel && m_pageModel->resultPublish && m_hasAction)
        store()->closeResult();
    ToolWindow::closeEvent(event);
}
