/*
 * Runs the teacher's paper window, which switches between the list of papers and an editor for one
 * paper's title, answer time and questions. The paper being edited is the store's current page:
 * the handlers change that object, then bring the labels, the question table and the buttons into
 * line with it. setVoteViewState chooses which views show, while reloadQaTable rebuilds the rows
 * and must follow a change of paper or questions. Question cells are made lazily, as rows come
 * into view or just before. The dialogs for a question, the time and leaving report back through
 * callbacks that hold the window weakly, since it may be gone by then.
 */
#include "votes/VoteWindowController.h"

#include "platform/Localized.h"
#include "ui/TitleBar.h"
#include "ui/Toast.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteEditRules.h"
#include "votes/VotePaperStyle.h"
#include "votes/VoteQaCellView.h"

#include <QScrollBar>
#include <QTimer>

using namespace VotePaperStyle;

VoteWindowController::VoteWindowController(const QString &windowNibName,
                                           VoteDataManager *store,
                                           QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_store(store ? store : VoteDataManager::sharedInstanced())
{}

VoteWindowController::~VoteWindowController() = default;

// Puts an empty paper into the store when it has none, so callers can use the result without a
// null check. Even a mere read can therefore create the current page.
const std::shared_ptr<VotePageModel> &VoteWindowController::currentPage() const
{
    if (!m_store->currentPage())
        m_store->setCurrentPage(std::make_shared<VotePageModel>());
    return m_store->currentPage();
}

void VoteWindowController::loadWindow()
{
    resize(PaperWindowWidth, PaperWindowHeight);
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VoteWindowController { background: #3f424a; }"));
    loadListPage();
    loadEditPage();
}

void VoteWindowController::loadEditPage()
{
    const QRect page(0, TitleBar::StripHeight, width(), height());
    m_voteListView = paperView(this, "voteListView", page, paperColour(63, 66, 74).name());
    m_voteListTopBgView = paperView(m_voteListView,
                                    "voteListTopBgView",
                                    QRect(0, 0, width(), TopBarHeight),
                                    paperColour(60, 66, 77).name());
    m_backToFrontButton = new CustomButton(QRect(15, 14, 70, 28), m_voteListTopBgView);
    m_backToFrontButton->setObjectName("backToFrontButton");
    m_addQuestionButton = new CustomButton(QRect(width() - 345, 14, 100, 28), m_voteListTopBgView);
    m_addQuestionButton->setObjectName("addQuestionButton");
    m_setTimeButton = new CustomButton(QRect(width() - 230, 14, 100, 28), m_voteListTopBgView);
    m_setTimeButton->setObjectName("setTimeButton");
    m_saveButton = new CustomButton(QRect(width() - 115, 14, 100, 28), m_voteListTopBgView);
    m_saveButton->setObjectName("saveButton");

    m_voteQuestionView = paperView(m_voteListView,
                                   "voteQuestionView",
                                   QRect(0, TopBarHeight, width(), height() - TopBarHeight),
                                   QString());
    const int pageWidth = width();
    m_voteEditView = paperView(
        m_voteQuestionView, "voteEditView", QRect(15, 10, pageWidth - 30, 36), QString());
    m_voteEditTextField = new QLineEdit(m_voteEditView);
    m_voteEditTextField->setObjectName("voteEditTextField");
    m_voteEditTextField->setGeometry(0, 2, pageWidth - 130, 32);
    m_voteEditTextField->setPlaceholderText(Localized::string(QStringLiteral("请输入试卷名称")));
    m_voteEditTextField->setStyleSheet(
        QStringLiteral("color: white; background: #2b2e33; border: 1px solid #41444d;"));
    m_voteEditSureButton = new CustomButton(QRect(pageWidth - 120, 4, 90, 28), m_voteEditView);
    m_voteEditSureButton->setObjectName("voteEditSureButton");

    // Takes the same rectangle as voteEditView: one holds the title while it is typed, the other
    // once it is confirmed, so the handlers show one and hide the other.
    m_voteThemeBgView = paperView(m_voteQuestionView,
                                  "voteThemeBgView",
                                  QRect(15, 10, pageWidth - 30, 36),
                                  paperColour(52, 55, 61).name());
    m_voteThemeLabel
        = paperLabel(m_voteThemeBgView, "voteThemeLabel", QRect(10, 0, pageWidth - 120, 36));
    m_editButton = new CustomButton(QRect(pageWidth - 100, 4, 60, 28), m_voteThemeBgView);
    m_editButton->setObjectName("editButton");

    m_askTimeLabel = paperLabel(m_voteQuestionView, "askTimeLabel", QRect(15, 54, 200, 22));
    m_totalScoreLabel = paperLabel(m_voteQuestionView, "totalScoreLabel", QRect(230, 54, 200, 22));

    // Shared by the table and the empty view, which stand in for each other depending on whether
    // the paper has questions.
    const QRect table(0, 84, pageWidth, m_voteQuestionView->height() - 84);
    m_qaTableView = new QListWidget(m_voteQuestionView);
    m_qaTableView->setObjectName("qaTableView");
    m_qaTableView->setGeometry(table);
    m_qaTableView->setFrameShape(QFrame::NoFrame);
    m_qaTableView->setSelectionMode(QAbstractItemView::NoSelection);
    // Rows differ in height and can be tall. Scrolling by pixels also makes the scroll bar report
    // small moves, each of which gives fillVisibleQaCells a chance to make cells.
    m_qaTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_qaTableView->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    m_questEmptyView = paperView(m_voteQuestionView, "questEmptyView", table, QString());
    auto *emptyText
        = paperLabel(m_questEmptyView, "questEmptyLabel", QRect(0, 0, table.width(), 120));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setText(Localized::string(QStringLiteral("还没有试题，请添加试题")));

    connect(m_voteEditTextField,
            &QLineEdit::textChanged,
            this,
            &VoteWindowController::controlTextDidChange);
    connect(m_qaTableView->verticalScrollBar(),
            &QScrollBar::valueChanged,
            this,
            &VoteWindowController::fillVisibleQaCells);
    // Scrolling is not the only way rows come into view: eventFilter also fills the table when its
    // viewport is shown or resized.
    m_qaTableView->viewport()->installEventFilter(this);
    const std::pair<CustomButton *, void (VoteWindowController::*)()> actions[] = {
        {m_backToFrontButton, &VoteWindowController::backToFrontButtonClick},
        {m_addQuestionButton, &VoteWindowController::addQuestionButtonClick},
        {m_setTimeButton, &VoteWindowController::setTimeButtonClick},
        {m_saveButton, &VoteWindowController::saveButtonClick},
        {m_voteEditSureButton, &VoteWindowController::voteEditSureButtonClick},
        {m_editButton, &VoteWindowController::editButtonClick},
    };
    for (const auto &[button, action] : actions)
        connect(button, &QAbstractButton::clicked, this, action);
}

void VoteWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("试卷")));
    const QColor blue = paperColour(47, 154, 255);
    const QColor slate = paperColour(79, 84, 102);
    stylePaperButton(m_addQuestionButton, blue, 12, false);
    stylePaperButton(m_saveButton, blue, 12, false);
    stylePaperButton(m_setTimeButton, slate, 12, false);
    stylePaperButton(m_voteEditSureButton, slate, 2, false);
    stylePaperButton(m_backToFrontButton, Qt::transparent, 0, true);
    m_editButton->setBorderWidth(0);
    m_editButton->setTextAlignment(Qt::AlignHCenter);
    const std::pair<CustomButton *, const char *> titles[] = {
        {m_backToFrontButton, "返回"},
        {m_addQuestionButton, "添加试题"},
        {m_setTimeButton, "答题时间"},
        {m_saveButton, "保存"},
        {m_voteEditSureButton, "确定"},
        {m_editButton, "编辑"},
    };
    for (const auto &[button, key] : titles)
        button->setTextString(Localized::string(QString::fromUtf8(key)));
    // Hidden along with the rest of the editor; showEditPage shows it again together with
    // voteListView, its parent.
    m_voteQuestionView->hide();
    m_voteMainView->show();
    m_voteListView->hide();
    m_voteEditView->hide();
    listPageDidLoad();
    // Comes last, after listPageDidLoad, and settles from the store's papers whether the list or
    // its empty view shows.
    setVoteViewState(0);
}

// Makes the cell if the row has none yet, so a caller gets one even for a row far out of view.
VoteQaCellView *VoteWindowController::qaCell(int row) const
{
    if (!m_qaTableView || row < 0 || row >= m_qaTableView->count())
        return nullptr;
    return makeQaCell(row);
}

void VoteWindowController::createButtonClick()
{
    setVoteViewState(1);
    // State 1 does not look at the questions, so the new paper can be set after it; the reload has
    // to follow, as it clears the rows of the paper edited before.
    m_store->setCurrentPage(std::make_shared<VotePageModel>());
    reloadQaTable();
}

// Opens a copy in the editor, so a new title or time goes to the store's current page and not to
// the paper passed in.
void VoteWindowController::editPaper(const std::shared_ptr<VotePageModel> &page)
{
    if (!page)
        return;
    loadWindowIfNeeded();
    m_store->setCurrentPage(page->copy());
    // State 2 leaves these three labels alone, so they are filled here.
    m_voteThemeLabel->setText(page->title);
    m_askTimeLabel->setText(VoteEditRules::answerTimeText(page->ansTime));
    m_totalScoreLabel->setText(VoteEditRules::totalScoreText(page->totalScore));
    // Shows the table and enables saving whatever the paper holds; the check for an empty paper
    // below has to come after it to undo both.
    setVoteViewState(2);
    reloadQaTable();
    // A paper without questions (one from the service may have none) shows the empty view and
    // cannot be saved as it is.
    if (page->qaList.isEmpty()) {
        m_qaTableView->hide();
        m_questEmptyView->show();
        setButtonEnabled(m_saveButton, false);
    }
}

void VoteWindowController::showEditPage()
{
    m_voteMainView->hide();
    m_voteListView->show();
    m_voteQuestionView->show();
}

// State 0 is the paper list, 1 a new paper whose title is still to be typed, 2 a paper opened for
// editing, and 3 the editor after a question was added or changed. Other values change no view.
void VoteWindowController::setVoteViewState(uint64_t state)
{
    loadWindowIfNeeded();
    // Used by state 3 alone, but read for every state, so a current page exists after any call.
    const bool hasQuestions = !currentPage()->qaList.isEmpty();
    switch (state) {
    case 0: {
        m_voteMainView->show();
        m_voteListView->hide();
        const bool hasPapers = !m_store->voteInfoList().isEmpty();
        m_voteTableView->setVisible(hasPapers);
        m_emptyView->setVisible(!hasPapers);
        return;
    }
    case 1:
        showEditPage();
        setButtonEnabled(m_addQuestionButton, false);
        setButtonEnabled(m_setTimeButton, false);
        setButtonEnabled(m_saveButton, false);
        m_voteEditView->show();
        m_voteEditTextField->clear();
        // clear() signals a change only if the field held text, so the button is disabled here as
        // well for a field that was already empty.
        setButtonEnabled(m_voteEditSureButton, false);
        m_editButton->hide();
        m_voteThemeBgView->hide();
        m_qaTableView->hide();
        m_questEmptyView->show();
        m_askTimeLabel->setText(VoteEditRules::answerTimeText(0));
        m_totalScoreLabel->setText(VoteEditRules::totalScoreText(0));
        return;
    case 2:
        showEditPage();
        m_voteEditView->hide();
        m_voteThemeBgView->show();
        m_editButton->show();
        m_qaTableView->show();
        m_questEmptyView->hide();
        setButtonEnabled(m_addQuestionButton, true);
        setButtonEnabled(m_setTimeButton, true);
        setButtonEnabled(m_saveButton, true);
        return;
    case 3:
        // Unlike state 2, this leaves the add and time buttons as they are and lets the paper's
        // questions decide between table and empty view, and whether saving is possible.
        showEditPage();
        m_voteEditView->hide();
        m_voteThemeBgView->show();
        m_editButton->show();
        m_qaTableView->setVisible(hasQuestions);
        m_questEmptyView->setVisible(!hasQuestions);
        setButtonEnabled(m_saveButton, hasQuestions);
        return;
    default:
        return;
    }
}

void VoteWindowController::controlTextDidChange()
{
    const QString text = m_voteEditTextField->text();
    const QString cut = VoteEditRules::cutToUnits(text);
    if (cut != text) {
        // Without the blocker, setText would signal another change and enter this method again.
        const QSignalBlocker blocker(m_voteEditTextField);
        m_voteEditTextField->setText(cut);
    }
    // Reads the field again, since the cut may just have replaced its text. A title of white space
    // alone cannot be confirmed.
    setButtonEnabled(m_voteEditSureButton, !VoteEditRules::isBlank(m_voteEditTextField->text()));
}

void VoteWindowController::voteEditSureButtonClick()
{
    if (VoteEditRules::isBlank(m_voteEditTextField->text()))
        return;
    m_voteEditView->hide();
    m_voteThemeBgView->show();
    m_editButton->show();
    m_voteThemeLabel->setText(m_voteEditTextField->text());
    // Only here does a typed title reach the paper; until it is confirmed, the paper keeps its
    // former one.
    currentPage()->title = m_voteEditTextField->text();
    setButtonEnabled(m_addQuestionButton, true);
    setButtonEnabled(m_setTimeButton, true);
    // A new paper has no questions at this point, so confirming its title enables adding and the
    // time but not yet saving.
    setButtonEnabled(m_saveButton, !currentPage()->qaList.isEmpty());
}

void VoteWindowController::editButtonClick()
{
    m_voteEditView->show();
    m_voteThemeBgView->hide();
    m_editButton->hide();
    // The change signal runs controlTextDidChange, which cuts a title that is too long for the
    // field and enables the confirm button if it is not blank.
    m_voteEditTextField->setText(m_voteThemeLabel->text());
    setButtonEnabled(m_addQuestionButton, false);
    setButtonEnabled(m_setTimeButton, false);
    // Saving, like adding and the time, waits until the title is confirmed, so a half-typed one is
    // not passed over.
    setButtonEnabled(m_saveButton, false);
}

void VoteWindowController::addQuestionButtonClick()
{
    showQAWindow(nullptr);
}

// A null question opens the dialog for a new one. An existing question is handed over as a copy,
// so what is typed there touches the paper only through the callback.
void VoteWindowController::showQAWindow(const std::shared_ptr<VoteQaModel> &question)
{
    // One question dialog at a time. The pointer becomes null by itself if the dialog was already
    // deleted, and close() with WA_DeleteOnClose only schedules the deletion, so deleting at once
    // is possible.
    if (m_qaWindow) {
        m_qaWindow->close();
        delete m_qaWindow;
    }
    m_qaWindow = new VoteAddQAWindowController(
        QStringLiteral("VoteAddQAWindowController"), question ? question->copy() : nullptr, this);
    m_qaWindow->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VoteWindowController> window(this);
    // The paper is the store's: an edit saved after this window went still reaches it.
    VoteDataManager *store = m_store;
    // Holds the paper the dialog was opened for, both to keep it alive and to compare it with the
    // store's current page when the edit comes back.
    const std::shared_ptr<VotePageModel> page = currentPage();
    m_qaWindow->setAddQaCallBack(
        [window, store, page, question](bool again, const std::shared_ptr<VoteQaModel> &edited) {
            // Forgotten first: otherwise the showQAWindow call for another question would close
            // and delete the dialog whose callback is still running.
            if (window)
                window->m_qaWindow = nullptr;
            if (window && again)
                window->showQAWindow(nullptr);
            // Only the paper being edited takes the question; a paper left meanwhile does not.
            if (store->currentPage() != page)
                return;
            // Passes the question as the paper holds it, not the dialog's copy, together with the
            // edited one; for a new question the former is null.
            VoteEditRules::PaperEdit::applyEdit(
                *page, question, edited, VoteQaModel::defaultMeasurer());
            if (!window)
                return;
            window->refreshTotalScore();
            window->reloadQaTable();
            // Runs after the edit because state 3 reads the question list: the first question
            // added replaces the empty view with the table and enables saving.
            window->setVoteViewState(3);
        });
    m_qaWindow->showWindow();
}

void VoteWindowController::refreshTotalScore()
{
    m_totalScoreLabel->setText(VoteEditRules::totalScoreText(currentPage()->totalScore));
}

void VoteWindowController::deleteQuestion(const std::shared_ptr<VoteQaModel> &question)
{
    // When nothing was removed, the rows and the buttons stay as they are.
    if (!VoteEditRules::PaperEdit::removeQuestion(*currentPage(), question))
        return;
    refreshTotalScore();
    reloadQaTable();
    // With the last question gone the empty view comes back.
    const bool hasQuestions = !currentPage()->qaList.isEmpty();
    m_qaTableView->setVisible(hasQuestions);
    m_questEmptyView->setVisible(!hasQuestions);
    // isHidden() tells whether the title field itself was hidden, whatever its parents show. While
    // a title is being typed, deleting a question must not enable saving.
    setButtonEnabled(m_saveButton, hasQuestions && m_voteEditView->isHidden());
}

void VoteWindowController::reloadQaTable()
{
    // Deletes the items along with their cells, so no callback may still be running inside one of
    // those cells.
    m_qaTableView->clear();
    const std::shared_ptr<VotePageModel> page = currentPage();
    // Rows get their height now and their cell once they come into view, so that a long paper
    // opens without laying out (and loading the pictures of) questions nobody sees yet.
    for (int row = 0; row < page->qaList.size(); ++row) {
        // Constructing an item with the list as parent appends it, so the row number matches the
        // question's index in qaList.
        auto *item = new QListWidgetItem(m_qaTableView);
        // The height is cut to whole pixels and is at least 1: 120.7 gives 120, and 0 gives 1, so
        // every row has an area that can come into view.
        item->setSizeHint(
            QSize(VoteQaCellView::CellWidth, int(std::max(page->qaList.at(row)->cellHeight, 1.0))));
    }
    fillVisibleQaCells();
}

// Returns the row's cell, making it at most once, so fillVisibleQaCells can call it again for rows
// that already have one.
VoteQaCellView *VoteWindowController::makeQaCell(int row) const
{
    const std::shared_ptr<VotePageModel> &page = currentPage();
    // Both counts are checked because they can differ: after setCurrentPage the list still holds
    // the former paper's rows until reloadQaTable runs, and showing the table in between can
    // already ask for cells.
    if (row < 0 || row >= page->qaList.size() || row >= m_qaTableView->count())
        return nullptr;
    QListWidgetItem *item = m_qaTableView->item(row);
    if (auto *existing = qobject_cast<VoteQaCellView *>(m_qaTableView->itemWidget(item)))
        return existing;
    // The callbacks capture the question itself rather than its row, since rows shift when an
    // earlier question is deleted.
    const std::shared_ptr<VoteQaModel> question = page->qaList.at(row);
    auto *cell = new VoteQaCellView;
    cell->resize(m_qaTableView->viewport()->width(), cell->height());
    cell->updateFramesWithModel(question, row, false);
    // The callbacks change the window, whereas this method is const so that qaCell can use it.
    QPointer<VoteWindowController> window(const_cast<VoteWindowController *>(this));
    cell->setEditCallBack([window, question] {
        if (window)
            window->showQAWindow(question);
    });
    cell->setDeleteCallBack([window, question] {
        // The row is rebuilt by the deletion: leave the click first.
        QTimer::singleShot(0, window, [window, question] {
            if (window)
                window->deleteQuestion(question);
        });
    });
    // The list takes ownership of the cell and deletes it with its row; that is why the cell is
    // created without a parent.
    m_qaTableView->setItemWidget(item, cell);
    return cell;
}

bool VoteWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_importButton && watched == m_importButton) {
        if (event->type() == QEvent::Enter)
            showImportPopOver();
        else if (event->type() == QEvent::Leave)
            closeImportPopOver();
    }
    // The event is only observed: it still goes on to the base class, whose answer decides whether
    // it is consumed.
    if (m_qaTableView && watched == m_qaTableView->viewport()
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fillVisibleQaCells();
    return WindowController::eventFilter(watched, event);
}

void VoteWindowController::fillVisibleQaCells()
{
    if (!m_qaTableView)
        return;
    // Every row in view, and one row at a time of the screen's worth below, so that scrolling
    // finds the next rows made without making many in one frame.
    const QRect inView = m_qaTableView->viewport()->rect();
    // The band just below the view: with a viewport 400 pixels high, the view covers 0 to 399 and
    // the band 400 to 799.
    const QRect ahead = inView.translated(0, inView.height());
    bool madeAhead = false;
    for (int row = 0; row < m_qaTableView->count(); ++row) {
        QListWidgetItem *item = m_qaTableView->item(row);
        const QRect rect = m_qaTableView->visualItemRect(item);
        // Rows run from top to bottom, so once one starts below the band no later row can matter.
        if (rect.top() > ahead.bottom())
            break;
        if (rect.intersects(inView)) {
            // Has no limit, unlike the band: each row in view needs its cell now, and rows that
            // have one cost little.
            makeQaCell(row);
        } else if (!madeAhead && rect.intersects(ahead) && !m_qaTableView->itemWidget(item)) {
            // One new cell per call is enough, as each further scroll step calls this again and
            // makes the next one.
            makeQaCell(row);
            madeAhead = true;
        }
    }
}

void VoteWindowController::setTimeButtonClick()
{
    if (m_timeWindow) {
        m_timeWindow->close();
        delete m_timeWindow;
    }
    const double time = currentPage()->ansTime;
    // The bound is applied before the conversion, because turning a double beyond the integer's
    // range into int64_t is undefined. Zero, negative and NaN times give 0, and 90.5 gives 90.
    const auto seconds = time > 0 ? int64_t(std::min(time, 1e15)) : int64_t(0);
    m_timeWindow = new VoteAskTimeWindowController(
        QStringLiteral("VoteAskTimeWindowController"), seconds, this);
    m_timeWindow->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VoteWindowController> window(this);
    const std::shared_ptr<VotePageModel> page = currentPage();
    // Writes to the paper captured when the dialog opened, which the callback keeps alive even if
    // the window is gone.
    m_timeWindow->setTimeCallBack([window, page](bool noLimit, bool isAuto, int64_t chosen) {
        if (noLimit) {
            // A time of 0 stands for no limit; isAuto keeps its former value in that case.
            page->ansTime = 0;
        } else {
            page->isAuto = isAuto;
            page->ansTime = double(chosen);
        }
        if (window)
            window->m_askTimeLabel->setText(VoteEditRules::answerTimeText(page->ansTime));
    });
    m_timeWindow->showWindow();
}

void VoteWindowController::saveButtonClick()
{
    if (currentPage()->qaList.isEmpty())
        return;
    // A paper the service would not keep stays open in the editor, with the reason.
    if (currentPage()->qaList.size() > VoteEditRules::MaxQuestions) {
        showTipWindow(Localized::string(QStringLiteral("每份试卷最多100道题目")));
        return;
    }
    // On failure the current page and the editor stay as they are, so the teacher can try again
    // without losing the edits.
    if (!m_store->addCurrentVote()) {
        showTipWindow(Localized::string(QStringLiteral("试卷保存失败")));
        return;
    }
    m_voteMainView->show();
    m_voteListView->hide();
}

void VoteWindowController::backToFrontButtonClick()
{
    // Looks at the paper's title, not the text field: a new paper whose title was never confirmed
    // has no questions either, so it is left without asking.
    if (currentPage()->title.isEmpty()) {
        setVoteViewState(0);
        return;
    }
    if (m_saveRemindWindow) {
        m_saveRemindWindow->close();
        delete m_saveRemindWindow;
    }
    m_saveRemindWindow = new VoteSaveRemindWindowController(
        QStringLiteral("VoteSaveRemindWindowController"), this);
    m_saveRemindWindow->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VoteWindowController> window(this);
    // Only a true answer leaves the editor. State 0 merely switches the views; the paper remains
    // the store's current page until another replaces it.
    m_saveRemindWindow->setExitCallBack([window](bool leave) {
        if (window && leave)
            window->setVoteViewState(0);
    });
    m_saveRemindWindow->showWindow();
}
