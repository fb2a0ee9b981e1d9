#pragma once

#include "ui/CustomButton.h"
#include "ui/CustomPopOver.h"
#include "ui/WindowController.h"
#include "votes/VoteAddQAWindowController.h"
#include "votes/VoteAskTimeWindowController.h"
#include "votes/VoteCompleteView.h"
#include "votes/VoteConfirmWindowController.h"
#include "votes/VoteErrorListWindowController.h"
#include "votes/VoteModels.h"
#include "votes/VotePageCellView.h"
#include "votes/VoteThirdUrlWindowController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <cstdint>
#include <memory>

class CustomWindowController;
class ProgressHUD;
class VoteDataManager;
class VoteQaCellView;

// The teacher's paper window: the list page of the class's papers and the editing page where a
// new or unpublished paper is written (its title, its questions through the question editor, its
// answer time) and then saved to the store or left. The window never changes the store's list
// itself: saving hands the store's current paper to the service, whose echo lists it.
class VoteWindowController : public WindowController
{
    Q_OBJECT
public:
    // The store the window works on; the process's store unless given one (tests).
    explicit VoteWindowController(const QString &windowNibName,
                                  VoteDataManager *store = nullptr,
                                  QWidget *parent = nullptr);
    ~VoteWindowController() override;

    VoteDataManager *store() const { return m_store; }

    // --- list page ------------------------------------------------------------------------------
    // How long a result overlay stays.
    static constexpr int CompleteViewMilliseconds = 1500;

    QWidget *voteMainView() const { return m_voteMainView; }
    CustomButton *createButton() const { return m_createButton; }
    CustomButton *importButton() const { return m_importButton; }
    CustomButton *exportButton() const { return m_exportButton; }
    CustomButton *thirdPartButton() const { return m_thirdPartButton; }
    CustomButton *downloadSampleButton() const { return m_downloadSampleButton; }
    QListWidget *voteTableView() const { return m_voteTableView; }
    QWidget *emptyView() const { return m_emptyView; }
    // The row of paper row (null outside the table).
    VotePageCellView *pageCell(int row) const;
    VoteDeleteWindowController *deleteWindow() const { return m_deleteWindow; }
    VoteThirdUrlWindowController *thirdUrlWindow() const { return m_thirdUrlWindow; }
    VoteErrorListWindowController *errorWindow() const { return m_errorWindow; }
    CustomWindowController *emptyVoteWindow() const;
    // The result overlay on screen, if any.
    VoteCompleteView *completeView() const { return m_completeView; }

    // The row state of a paper: 4 results published, 1 not published, 3 ended, else 2.
    static int64_t rowStatus(const VotePageModel &page);

    void voteListRefresh();
    // The count-down ran out: every published paper with an answer time that is this teacher's,
    // still answering, is ended.
    void countDownEnd();
    // The papers the count-down ends: published, still answering, with an answer time, of user me.
    static QList<std::shared_ptr<VotePageModel>>
    papersEndedByCountDown(const QList<std::shared_ptr<VotePageModel>> &papers, int64_t me);
    // The publish button of a row made in state status.
    void publishPaper(const std::shared_ptr<VotePageModel> &page, int64_t status);
    void deletePaper(const std::shared_ptr<VotePageModel> &page);
    // The row's export: a save panel, then exportPaperToPath.
    void exportPaper(const std::shared_ptr<VotePageModel> &page);
    bool exportPaperToPath(const VotePageModel &page, const QString &path);
    void importButtonClick();
    void importFromPath(const QString &path);
    void downloadSampleButtonClick();
    bool downloadSampleToPath(const QString &path);
    void thirdPartButton();
    void showToastWindow(const QString &text);
    // The one tip window for a fault of a whole paper (an import or a save refused).
    void showTipWindow(const QString &text);

    // --- preview overlay ------------------------------------------------------------------------
    QWidget *previewView() const { return m_previewView; }
    QLabel *previewTitleLabel() const { return m_previewTitleLabel; }
    QLabel *previewTimeLabel() const { return m_previewTimeLabel; }
    QLabel *previewScoreLabel() const { return m_previewScoreLabel; }
    QListWidget *previewTableView() const { return m_previewTableView; }
    CustomButton *closePreviewButton() const { return m_closePreviewButton; }
    void showPreviewViewWithModel(const std::shared_ptr<VotePageModel> &page);
    void closePreviewButtonClick();

    // --- editing page ---------------------------------------------------------------------------
    QWidget *voteListView() const { return m_voteListView; }
    CustomButton *backToFrontButton() const { return m_backToFrontButton; }
    CustomButton *addQuestionButton() const { return m_addQuestionButton; }
    CustomButton *setTimeButton() const { return m_setTimeButton; }
    CustomButton *saveButton() const { return m_saveButton; }
    QWidget *voteQuestionView() const { return m_voteQuestionView; }
    QWidget *voteEditView() const { return m_voteEditView; }
    QLineEdit *voteEditTextField() const { return m_voteEditTextField; }
    CustomButton *voteEditSureButton() const { return m_voteEditSureButton; }
    QLabel *voteThemeLabel() const { return m_voteThemeLabel; }
    CustomButton *editButton() const { return m_editButton; }
    QLabel *askTimeLabel() const { return m_askTimeLabel; }
    QLabel *totalScoreLabel() const { return m_totalScoreLabel; }
    QListWidget *qaTableView() const { return m_qaTableView; }
    QWidget *questEmptyView() const { return m_questEmptyView; }
    VoteAddQAWindowController *qaWindow() const { return m_qaWindow; }
    VoteAskTimeWindowController *timeWindow() const { return m_timeWindow; }
    VoteSaveRemindWindowController *saveRemindWindow() const { return m_saveRemindWindow; }
    // The row cell of question row, made when it has none yet (null outside the table).
    VoteQaCellView *qaCell(int row) const;

    void createButtonClick();
    // 0 the list page; 1 a new paper without title, 2 an existing paper, 3 after a question was
    // added or changed. Any other value does nothing.
    void setVoteViewState(uint64_t state);
    // Opens the editing page on a copy of an unpublished paper.
    void editPaper(const std::shared_ptr<VotePageModel> &page);
    void voteEditSureButtonClick();
    void editButtonClick();
    void controlTextDidChange();
    void addQuestionButtonClick();
    // One editor at a time: an open one is closed and its work dropped.
    void showQAWindow(const std::shared_ptr<VoteQaModel> &question);
    void setTimeButtonClick();
    void saveButtonClick();
    void backToFrontButtonClick();
    // The sheet format's notice under the import button, shown while the pointer is over it.
    void showImportPopOver();
    void closeImportPopOver();
    CustomPopOver *importPopOver() const { return m_importPopOver; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;
    // The question table's rows in view get their cells when it is shown or resized.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadListPage();
    void loadPreview();
    void listPageDidLoad();
    void showCompleteView(const QString &message, const QString &remindMsg, bool succeed);
    void openSavePanel(const QString &suffix,
                       const QString &proposedName,
                       std::function<void(const QString &)> chosen);
    void loadEditPage();
    void reloadQaTable();
    // Makes the cells of the question rows in view (and just below) that have none yet.
    void fillVisibleQaCells();
    VoteQaCellView *makeQaCell(int row) const;
    void showEditPage();
    void refreshTotalScore();
    void deleteQuestion(const std::shared_ptr<VoteQaModel> &question);
    const std::shared_ptr<VotePageModel> &currentPage() const;

    VoteDataManager *m_store = nullptr;

    QPointer<QWidget> m_voteMainView;
    QPointer<QWidget> m_topBgView;
    QPointer<CustomButton> m_createButton;
    QPointer<CustomButton> m_importButton;
    QPointer<CustomPopOver> m_importPopOver;
    QPointer<CustomButton> m_exportButton;
    QPointer<CustomButton> m_thirdPartButton;
    QPointer<CustomButton> m_downloadSampleButton;
    QPointer<QListWidget> m_voteTableView;
    QPointer<QWidget> m_emptyView;
    QPointer<VoteDeleteWindowController> m_deleteWindow;
    QPointer<VoteThirdUrlWindowController> m_thirdUrlWindow;
    QPointer<VoteErrorListWindowController> m_errorWindow;
    QPointer<QWidget> m_emptyVoteWindow;
    QPointer<VoteCompleteView> m_completeView;

    QPointer<QWidget> m_previewView;
    QPointer<QLabel> m_previewTitleLabel;
    QPointer<QLabel> m_previewTimeLabel;
    QPointer<QLabel> m_previewScoreLabel;
    QPointer<QListWidget> m_previewTableView;
    QPointer<CustomButton> m_closePreviewButton;
    std::shared_ptr<VotePageModel> m_previewModel;

    QPointer<QWidget> m_voteListView;
    QPointer<QWidget> m_voteListTopBgView;
    QPointer<CustomButton> m_backToFrontButton;
    QPointer<CustomButton> m_addQuestionButton;
    QPointer<CustomButton> m_setTimeButton;
    QPointer<CustomButton> m_saveButton;
    QPointer<QWidget> m_voteQuestionView;
    QPointer<QWidget> m_voteEditView;
    QPointer<QLineEdit> m_voteEditTextField;
    QPointer<CustomButton> m_voteEditSureButton;
    QPointer<QWidget> m_voteThemeBgView;
    QPointer<QLabel> m_voteThemeLabel;
    QPointer<CustomButton> m_editButton;
    QPointer<QLabel> m_askTimeLabel;
    QPointer<QLabel> m_totalScoreLabel;
    QPointer<QListWidget> m_qaTableView;
    QPointer<QWidget> m_questEmptyView;

    QPointer<VoteAddQAWindowController> m_qaWindow;
    QPointer<VoteAskTimeWindowController> m_timeWindow;
    QPointer<VoteSaveRemindWindowController> m_saveRemindWindow;
};
