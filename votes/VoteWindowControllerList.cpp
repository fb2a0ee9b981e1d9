// The list page of the teacher's paper window: the class's papers with their state and actions,
// the spreadsheet import and export, the template, the outside questionnaire and the preview.
#include "platform/AppVersion.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/CustomPopOver.h"
#include "ui/CustomWindowController.h"
#include "ui/ProgressHUD.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteEditRules.h"
#include "votes/VoteErrorListWindowController.h"
#include "votes/VotePaperStyle.h"
#include "votes/VoteQaCellView.h"
#include "votes/VoteWindowController.h"
#include "votes/VoteWorkbook.h"

#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QTimer>

using namespace VotePaperStyle;

namespace {

// A file name proposed from a paper's title: one line, no folder separators, of sane length.
QString proposedFileName(const QString &title)
{
    // The cut comes before the suffix is added, so a long title cannot cost the name its .xlsx.
    QString name = VoteEditRules::cutToUnits(title, 80);
    // One character is swapped for one underscore, so the length does not change: the title a/b\c
    // becomes a_b_c, and a line break, being a control character, becomes an underscore too.
    for (QChar &c : name) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return (name.trimmed().isEmpty() ? QStringLiteral("试卷") : name) + QStringLiteral(".xlsx");
}

} // namespace

// Builds the widgets of the list page and their connections. Most button texts and styles come
// later from listPageDidLoad, which needs these members set. Positions are worked out once from
// the window's size at this moment.
void VoteWindowController::loadListPage()
{
    // The title strip lies above the pages; the window grows by it when it is styled.
    const QRect page(0, TitleBar::StripHeight, width(), height());
    m_voteMainView = paperView(this, "voteMainView", page, paperColour(63, 66, 74).name());
    m_topBgView = paperView(m_voteMainView,
                            "topBgView",
                            QRect(0, 0, width(), TopBarHeight),
                            paperColour(60, 66, 77).name());
    // Each entry holds the address of a member, so the loop can fill it, then its name, x and
    // width. The export and outside questionnaire buttons both start at x 235, which works because
    // the export button is hidden below. The template button is placed from the right: x is
    // width() - 135 and it is 120 wide, leaving the same 15 margin as on the left.
    const std::tuple<QPointer<CustomButton> *, const char *, int, int> buttons[] = {
        {&m_createButton, "createButton", 15, 100},
        {&m_importButton, "importButton", 125, 100},
        {&m_exportButton, "exportButton", 235, 80},
        {&m_thirdPartButton, "thirdPartButton", 235, 120},
        {&m_downloadSampleButton, "downloadSampleButton", width() - 135, 120},
    };
    for (const auto &[member, name, x, w] : buttons) {
        *member = new CustomButton(QRect(x, 14, w, 28), m_topBgView);
        (*member)->setObjectName(name);
    }
    // The list's own export asks for a file and writes nothing: it is not offered.
    m_exportButton->hide();

    // The table and the empty view share this rectangle; voteListRefresh shows one and hides the
    // other.
    const QRect table(0, TopBarHeight, width(), height() - TopBarHeight);
    m_voteTableView = new QListWidget(m_voteMainView);
    m_voteTableView->setObjectName("voteTableView");
    m_voteTableView->setGeometry(table);
    m_voteTableView->setFrameShape(QFrame::NoFrame);
    m_voteTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_voteTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_voteTableView->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_emptyView = paperView(m_voteMainView, "emptyView", table, QString());
    auto *emptyText = paperLabel(m_emptyView, "emptyLabel", QRect(0, 0, table.width(), 160));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setText(Localized::string(QStringLiteral("暂无试卷")));

    connect(
        m_createButton, &QAbstractButton::clicked, this, &VoteWindowController::createButtonClick);
    connect(
        m_importButton, &QAbstractButton::clicked, this, &VoteWindowController::importButtonClick);
    // The pointer over the import button shows the sheet format beneath it.
    m_importButton->installEventFilter(this);
    // The action shares its name with the button's getter.
    connect(m_thirdPartButton, &QAbstractButton::clicked, this, [this] { thirdPartButton(); });
    connect(m_downloadSampleButton,
            &QAbstractButton::clicked,
            this,
            &VoteWindowController::downloadSampleButtonClick);

    loadPreview();
}

// The preview is a child of the window, not of the list page, and covers the same rectangle. It is
// built hidden and without rows; showPreviewViewWithModel fills it and raises it over whatever
// page is showing.
void VoteWindowController::loadPreview()
{
    const QRect page(0, TitleBar::StripHeight, width(), height());
    m_previewView = paperView(this, "previewView", page, paperColour(56, 59, 66).name());
    auto *theme = paperView(m_previewView,
                            "previewThemeView",
                            QRect(0, 0, width(), 84),
                            paperColour(52, 55, 61).name());
    m_previewTitleLabel = paperLabel(theme, "previewTitleLabel", QRect(15, 10, width() - 120, 30));
    m_previewTimeLabel = paperLabel(theme, "previewTimeLabel", QRect(15, 50, 200, 22));
    m_previewScoreLabel = paperLabel(theme, "previewScoreLabel", QRect(230, 50, 200, 22));
    m_closePreviewButton = new CustomButton(QRect(width() - 90, 12, 70, 28), theme);
    m_closePreviewButton->setObjectName("closePreviewButton");
    m_previewTableView = new QListWidget(m_previewView);
    m_previewTableView->setObjectName("previewTableView");
    // 84 is the height of the title band above, so the two must change together.
    m_previewTableView->setGeometry(0, 84, width(), height() - 84);
    m_previewTableView->setFrameShape(QFrame::NoFrame);
    m_previewTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_previewTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_previewTableView->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_previewView->hide();
    connect(m_closePreviewButton,
            &QAbstractButton::clicked,
            this,
            &VoteWindowController::closePreviewButtonClick);
}

// Styles and labels what loadListPage and loadPreview built, then ties the page to the store's
// notifications and fills it for the first time. The widgets must exist by now, as the title loop
// uses them without a check.
void VoteWindowController::listPageDidLoad()
{
    const QColor blue = paperColour(47, 154, 255);
    const QColor slate = paperColour(79, 84, 102);
    stylePaperButton(m_createButton, blue, 12, true);
    // The export button alone gets false as its last argument; voteListRefresh sets its enabled
    // state afterwards from whether there are papers.
    for (CustomButton *button : {m_importButton.data(),
                                 m_thirdPartButton.data(),
                                 m_downloadSampleButton.data(),
                                 m_exportButton.data()})
        stylePaperButton(button, slate, 12, button != m_exportButton);
    stylePaperButton(m_closePreviewButton, slate, 12, true);
    // The Chinese text is itself the lookup key for Localized::string, so changing a word here
    // also means changing the key in the translations.
    const std::pair<CustomButton *, const char *> titles[] = {
        {m_createButton, "创建试卷"},
        {m_importButton, "导入试卷"},
        {m_exportButton, "导出"},
        {m_thirdPartButton, "第三方问卷"},
        {m_downloadSampleButton, "下载模板"},
        {m_closePreviewButton, "关闭"},
    };
    for (const auto &[button, key] : titles)
        button->setTextString(Localized::string(QString::fromUtf8(key)));

    // From here on the list follows the store by notification. Actions such as publishPaper and
    // deletePaper call the store and leave the rows alone, so without this observer their effect
    // would not show.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::VoteListRefreshNoti, [this](const QVariantMap &) {
        voteListRefresh();
    });
    center.addObserver(
        this, NotificationNames::VoteEndNoti, [this](const QVariantMap &) { countDownEnd(); });
    // The notifications tell of later changes; papers the store already holds need this first
    // fill.
    voteListRefresh();
}

// The header only forward-declares CustomWindowController and keeps the tip as a plain QWidget, so
// the cast is made here, where the type is complete. The result is null when no tip is open or it
// has been destroyed.
CustomWindowController *VoteWindowController::emptyVoteWindow() const
{
    return qobject_cast<CustomWindowController *>(m_emptyVoteWindow.data());
}

VotePageCellView *VoteWindowController::pageCell(int row) const
{
    if (!m_voteTableView || row < 0 || row >= m_voteTableView->count())
        return nullptr;
    return qobject_cast<VotePageCellView *>(
        m_voteTableView->itemWidget(m_voteTableView->item(row)));
}

// The order of the tests decides. Published results win over the other flags, and deadline is read
// only for a published paper: publish true with deadline false gives 2, publish false gives 1 even
// if deadline is set.
int64_t VoteWindowController::rowStatus(const VotePageModel &page)
{
    if (page.resultPublish)
        return VotePageCellView::ResultsPublished;
    if (!page.publish)
        return VotePageCellView::NotPublished;
    return page.deadline ? VotePageCellView::Ended : VotePageCellView::Answering;
}

// Throws all rows away and builds them anew from the store's list, so a cell pointer taken from
// pageCell must not be kept across a call.
void VoteWindowController::voteListRefresh()
{
    loadWindowIfNeeded();
    m_voteTableView->clear();
    const QList<std::shared_ptr<VotePageModel>> papers = m_store->voteInfoList();
    // The row callbacks hold this guarded pointer, not a bare this, because they can run after the
    // window is gone.
    QPointer<VoteWindowController> window(this);
    for (const std::shared_ptr<VotePageModel> &paper : papers) {
        // A skipped null shifts the rows: a list of A, null, B gives rows 0 and 1 for A and B.
        // That is why the callbacks capture the paper itself and not an index.
        if (!paper)
            continue;
        auto *cell = new VotePageCellView;
        cell->voteTitleLabel()->setText(paper->title);
        cell->timeLabel()->setText(VoteEditRules::answerTimeText(paper->ansTime));
        cell->scoreLabel()->setText(VoteEditRules::totalScoreText(paper->totalScore));
        // Taken once for the row, so the look of the row and what its buttons do agree. A later
        // change of the paper's flags reaches both at the next refresh.
        const int64_t status = rowStatus(*paper);
        cell->updateStatus(status);
        // Each action leaves the click before it rebuilds anything.
        auto later = [window](std::function<void(VoteWindowController *)> action) {
            return [window, action] {
                // The zero timer puts the action off until control is back in the event loop. Run
                // directly, an action that leads to a refresh would clear the table and destroy
                // the cell whose callback is still executing. With the window as context, Qt also
                // drops the call if the window dies first.
                QTimer::singleShot(0, window, [window, action] {
                    if (window)
                        action(window);
                });
            };
        };
        cell->setPublishCallBack(
            later([paper, status](VoteWindowController *w) { w->publishPaper(paper, status); }));
        cell->setEditCallBack(later([paper](VoteWindowController *w) { w->editPaper(paper); }));
        // An unpublished paper is previewed in this window; one that has been published goes to
        // the store's review view instead.
        cell->setPreviewCallBack(later([paper, status](VoteWindowController *w) {
            if (status == VotePageCellView::NotPublished)
                w->showPreviewViewWithModel(paper);
            else
                w->m_store->showReviewViewController(paper);
        }));
        cell->setDeleteCallBack(later([paper](VoteWindowController *w) { w->deletePaper(paper); }));
        cell->setExportCallBack(later([paper](VoteWindowController *w) { w->exportPaper(paper); }));
        // The item must be in the table before a widget can be set on it, and the table then owns
        // the cell. The item does not take its size from the widget, hence the explicit hint.
        auto *item = new QListWidgetItem(m_voteTableView);
        item->setSizeHint(QSize(width(), VotePageCellView::RowHeight));
        m_voteTableView->setItemWidget(item, cell);
    }
    // Counts the rows made, not the papers received, so a list holding nothing but nulls still
    // shows the empty view.
    const bool hasPapers = m_voteTableView->count() > 0;
    setButtonEnabled(m_exportButton, hasPapers);
    m_voteTableView->setVisible(hasPapers);
    m_emptyView->setVisible(!hasPapers);
}

// Moves a paper one step on from the state its row showed: not published is published, answering
// is ended, ended has its results published. A paper whose results are out, or an unknown state,
// is left as it is. The caller must pass a paper that is not null.
void VoteWindowController::publishPaper(const std::shared_ptr<VotePageModel> &page, int64_t status)
{
    switch (status) {
    case VotePageCellView::NotPublished: {
        const QList<std::shared_ptr<VotePageModel>> papers = m_store->voteInfoList();
        // One paper may be open for answers at a time. Papers already ended do not block: publish
        // true with deadline true passes this test.
        for (const auto &paper : papers) {
            if (paper && paper->publish && !paper->deadline) {
                showToastWindow(Localized::string(QStringLiteral("请先结束当前发布的试卷")));
                return;
            }
        }
        // The running count-down matters only to a paper with an answer time of its own; one with
        // ansTime 0 can be published while it runs.
        if (m_store->isCounting() && page->ansTime > 0) {
            showToastWindow(
                Localized::string(QStringLiteral("请先结束当前进行的倒计时，再发布试卷!")));
            return;
        }
        m_store->publishVote(*page);
        return;
    }
    case VotePageCellView::Answering:
        m_store->endVote(*page);
        return;
    case VotePageCellView::Ended:
        m_store->publishResultVote(*page);
        return;
    default:
        return;
    }
}

QList<std::shared_ptr<VotePageModel>>
VoteWindowController::papersEndedByCountDown(const QList<std::shared_ptr<VotePageModel>> &papers,
                                             int64_t me)
{
    // Uses nothing but its arguments, so the choice can be checked without a store or window. For
    // me = 7, a published paper of owner 7 with ansTime 5 is taken; the same paper with ansTime 0,
    // or already ended, is not.
    QList<std::shared_ptr<VotePageModel>> ended;
    for (const auto &paper : papers) {
        // Only the timed paper still answering ends, and only this teacher's.
        if (paper && paper->publish && !paper->deadline && !paper->resultPublish
            && paper->ansTime > 0 && paper->ownerId == me)
            ended.append(paper);
    }
    return ended;
}

void VoteWindowController::countDownEnd()
{
    // Without a delegate the user counts as 0, which matches only papers whose ownerId is 0.
    const int64_t me = m_store->delegate() ? m_store->delegate()->myUserId() : 0;
    // The papers are gathered before the first endVote, so a change of the store's list during the
    // loop cannot disturb it.
    for (const auto &paper : papersEndedByCountDown(m_store->voteInfoList(), me))
        m_store->endVote(*paper);
}

void VoteWindowController::deletePaper(const std::shared_ptr<VotePageModel> &page)
{
    // With WA_DeleteOnClose, close() merely schedules the deletion. The explicit delete removes
    // the old window at once, and the guarded pointer keeps this harmless if it was already gone.
    if (m_deleteWindow) {
        m_deleteWindow->close();
        delete m_deleteWindow;
    }
    m_deleteWindow
        = new VoteDeleteWindowController(QStringLiteral("VoteDeleteWindowController"), this);
    m_deleteWindow->setAttribute(Qt::WA_DeleteOnClose);
    VoteDataManager *store = m_store;
    // Nothing is deleted until this callback runs. It holds the store and a share of the paper but
    // not this window, so the paper stays alive even if the list is rebuilt while the question is
    // open.
    m_deleteWindow->setDeleteCallBack([store, page] { store->deleteVote(*page); });
    m_deleteWindow->showWindow();
}

// Returns at once, with the dialog still open. The callback runs later, when a file has been
// picked, and not at all on cancel, so whatever it needs must be captured in it.
void VoteWindowController::openSavePanel(const QString &suffix,
                                         const QString &proposedName,
                                         std::function<void(const QString &)> chosen)
{
    auto *dialog
        = new QFileDialog(this, QString(), proposedName, QStringLiteral("*.%1").arg(suffix));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: paper becomes paper.xlsx.
    dialog->setDefaultSuffix(suffix);
    dialog->setLabelText(QFileDialog::FileName, Localized::string(QStringLiteral("file.save.as")));
    dialog->setLabelText(QFileDialog::Accept, Localized::string(QStringLiteral("file.save")));
    connect(dialog, &QFileDialog::fileSelected, this, std::move(chosen));
    dialog->open();
}

void VoteWindowController::exportPaper(const std::shared_ptr<VotePageModel> &page)
{
    QPointer<VoteWindowController> window(this);
    // The lambda shares ownership of the paper, so a list refresh while the panel is open cannot
    // take it away before the export.
    openSavePanel(
        QStringLiteral("xlsx"), proposedFileName(page->title), [window, page](const QString &path) {
            if (window)
                window->exportPaperToPath(*page, path);
        });
}

// Runs the whole export before returning, between showing and hiding the progress display. The
// result goes both to the overlay and to the caller.
bool VoteWindowController::exportPaperToPath(const VotePageModel &page, const QString &path)
{
    const QString remind = Localized::string(QStringLiteral("提示：有图片的试卷不支持导出"));
    ProgressHUD *hud = ProgressHUD::HUDWithParentViewMessageRemindMessage(
        this, Localized::string(QStringLiteral("试卷正在导出中，请稍后")), remind);
    const bool exported = m_store->exportExcelToPath(path, page);
    hud->hideProgressHUD();
    showCompleteView(
        Localized::string(exported ? QStringLiteral("导出成功") : QStringLiteral("导出失败")),
        remind,
        exported);
    return exported;
}

void VoteWindowController::importButtonClick()
{
    auto *dialog = new QFileDialog(this, QString(), QString(), QStringLiteral("*.xlsx"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QPointer<VoteWindowController> window(this);
    connect(dialog, &QFileDialog::fileSelected, this, [window](const QString &path) {
        if (window)
            window->importFromPath(path);
    });
    dialog->open();
}

// The store's answer has three outcomes: no value is success, a single fault keyed 0 concerns the
// whole paper and gets the tip window, and anything else opens the error list.
void VoteWindowController::importFromPath(const QString &path)
{
    const QString remind = Localized::string(QStringLiteral("提示：有图片的试题不支持导入"));
    ProgressHUD *hud = ProgressHUD::HUDWithParentViewMessageRemindMessage(
        this, Localized::string(QStringLiteral("试卷正在导入中，请稍后")), remind);
    const std::optional<QMap<QString, QString>> faults = m_store->importFromExcelPath(path);
    if (!faults) {
        // toLongLong also gives 0 for a key that is not a number, so a lone fault under such a key
        // counts as one of the whole paper. A lone fault keyed 3 goes to the error list, as do
        // faults keyed 0 and 3 together.
        showCompleteView(Localized::string(QStringLiteral("导入成功")), remind, true);
    } else if (faults->size() == 1 && faults->firstKey().toLongLong() == 0) {
        // A fault of the whole paper: the tip says which (an empty paper, a refused import).
        showTipWindow(faults->first());
        // This branch leaves before the shared ending, so it has to take the progress display down
        // itself; the list is not rebuilt here.
        hud->hideProgressHUD();
        return;
    } else {
        // An error list left from an earlier import is removed first, so its lines are not
        // mistaken for those of this file.
        if (m_errorWindow) {
            m_errorWindow->close();
            delete m_errorWindow;
        }
        m_errorWindow
            = new VoteErrorListWindowController(QStringLiteral("VoteErrorListWindowController"),
                                                VoteWorkbook::importErrorLines(*faults),
                                                this);
        m_errorWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_errorWindow->showWindow();
    }
    voteListRefresh();
    hud->hideProgressHUD();
}

void VoteWindowController::downloadSampleButtonClick()
{
    QPointer<VoteWindowController> window(this);
    openSavePanel(QStringLiteral("xlsx"), QString(), [window](const QString &path) {
        if (window)
            window->downloadSampleToPath(path);
    });
}

// Copies the template shipped in the resources folder to the chosen path and shows the outcome. A
// template that cannot be opened leaves written false and the target untouched.
bool VoteWindowController::downloadSampleToPath(const QString &path)
{
    QFile sample(AppVersion::resourcesFolder() + QStringLiteral("/votes/试卷模板.xlsx"));
    bool written = false;
    if (sample.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = sample.readAll();
        QSaveFile target(path);
        // The order carries the guarantee. An empty template stops before the target is opened,
        // and a short write stops before commit(). QSaveFile replaces the target only on commit,
        // so after a failure a file already at that path keeps its old content.
        written = !bytes.isEmpty() && target.open(QIODevice::WriteOnly)
                  && target.write(bytes) == bytes.size() && target.commit();
    }
    showCompleteView(
        Localized::string(written ? QStringLiteral("下载成功") : QStringLiteral("下载失败")),
        QString(),
        written);
    return written;
}

// This non-const overload is the action, while the const one in the header returns the button. A
// call through a non-const pointer therefore opens the window, and taking the method's address is
// ambiguous, which is why the click is connected through a lambda.
void VoteWindowController::thirdPartButton()
{
    if (m_thirdUrlWindow) {
        m_thirdUrlWindow->close();
        delete m_thirdUrlWindow;
    }
    m_thirdUrlWindow
        = new VoteThirdUrlWindowController(QStringLiteral("VoteThirdUrlWindowController"), this);
    m_thirdUrlWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_thirdUrlWindow->showWindow();
}

void VoteWindowController::showTipWindow(const QString &text)
{
    // One tip at a time: the old one is destroyed before the new one is made. Deleting is harmless
    // when there is none, as the pointer is then null.
    delete m_emptyVoteWindow;
    auto *tip = new CustomWindowController(QStringLiteral("CustomWindowController"), text, this);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    m_emptyVoteWindow = tip;
    tip->showWindow();
}

void VoteWindowController::showToastWindow(const QString &text)
{
    Toast::shared()->showText(text, this);
}

void VoteWindowController::showCompleteView(const QString &message,
                                            const QString &remindMsg,
                                            bool succeed)
{
    // A result that follows quickly replaces the overlay on screen instead of stacking on it.
    delete m_completeView;
    // The list page and the overlay are both children of this window, so the page's geometry can
    // be used as it is.
    auto *view
        = new VoteCompleteView(m_voteMainView->geometry(), message, remindMsg, succeed, this);
    m_completeView = view;
    view->show();
    view->raise();
    // The overlay is the timer's context, so a replaced overlay takes its timer with it and cannot
    // cut short the 1500 milliseconds of its successor.
    QTimer::singleShot(CompleteViewMilliseconds, view, [view] { view->deleteLater(); });
}

// Fills the preview from the paper as it is now. The rows are not tied to the model, so a later
// change of the paper shows only when this is called again.
void VoteWindowController::showPreviewViewWithModel(const std::shared_ptr<VotePageModel> &page)
{
    if (!page)
        return;
    loadWindowIfNeeded();
    m_previewModel = page;
    // Shown before the rows are built, because the cells take their width from the table's
    // viewport and Qt holds back resize events for a widget that is hidden.
    m_previewView->show();
    m_previewView->raise();
    m_previewTitleLabel->setText(page->title);
    m_previewTimeLabel->setText(VoteEditRules::answerTimeText(page->ansTime));
    m_previewScoreLabel->setText(VoteEditRules::totalScoreText(page->totalScore));
    m_previewTableView->clear();
    for (int row = 0; row < page->qaList.size(); ++row) {
        auto *cell = new VoteQaCellView;
        // The preview uses the same cell as the question editor, so its edit and delete buttons
        // are hidden to make it read-only.
        cell->editButton()->hide();
        cell->deleteButton()->hide();
        // The width is set before updateFramesWithModel and the height for the size hint is read
        // after it, so the row gets the height the cell has once it holds its question.
        cell->resize(m_previewTableView->viewport()->width(), cell->height());
        cell->updateFramesWithModel(page->qaList.at(row), row, false);
        auto *item = new QListWidgetItem(m_previewTableView);
        item->setSizeHint(QSize(VoteQaCellView::CellWidth, cell->height()));
        m_previewTableView->setItemWidget(item, cell);
    }
}

void VoteWindowController::closePreviewButtonClick()
{
    // Merely hides the page; the rows stay until the next preview clears them.
    m_previewView->hide();
}

void VoteWindowController::showImportPopOver()
{
    // A notice already up is kept, so repeated calls while the pointer is over the button do not
    // open a second one.
    if (m_importPopOver || !m_importButton || !m_topBgView)
        return;
    auto *notice = new VoteImportInfoViewController;
    m_importPopOver = new CustomPopOver(this);
    m_importPopOver->setBehavior(CustomPopOver::SemiTransient);
    m_importPopOver->setContentViewController(notice);
    m_importPopOver->setContentViewColor(QColor(56, 59, 66));
    const QRect button = m_importButton->geometry();
    // The anchor is one pixel at the middle of the button, in the coordinates of the top bar, its
    // parent. QRect::bottom() is y + height - 1, so 1 is added to reach the real edge, then 5
    // taken off to tuck the notice under it. With the button at x 125, y 14, size 100 by 28, the
    // anchor is at 175, 37.
    m_importPopOver->showRelativeToRect(
        QRect(button.x() + button.width() / 2, button.bottom() + 1 - 5, 1, 1),
        m_topBgView,
        Qt::BottomEdge);
}

void VoteWindowController::closeImportPopOver()
{
    if (!m_importPopOver)
        return;
    m_importPopOver->close();
    // Deletion waits for the event loop, so the guarded pointer would stay set until then. It is
    // cleared by hand next; otherwise showImportPopOver would take the closing notice for an open
    // one and return.
    m_importPopOver->deleteLater();
    m_importPopOver = nullptr;
}
