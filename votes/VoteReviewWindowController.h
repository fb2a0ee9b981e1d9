#pragma once

#include "ui/CommonTitleView.h"
#include "ui/CustomButton.h"
#include "ui/ToolWindow.h"
#include "votes/VoteModels.h"
#include "votes/VoteQaCellView.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QScrollArea>

#include <memory>

class VoteDataManager;

// The teacher's review of a published paper: its questions with how many students chose each
// option, a status text, a button that ends the answering and, once it has ended, publishes the
// results, and a back button to the paper list. The room creates it once and refreshes it from
// the vote events (updateReviewInfo). When this teacher published the results (hasAction), closing
// this window (and only this one) closes the results in the students' clients.
class VoteReviewWindowController : public ToolWindow
{
    Q_OBJECT
public:
    static constexpr int WindowWidth = VoteQaCellView::CellWidth + 20;
    static constexpr int TopHeight = 50;
    // The status label's x while the end button shows, and once it has gone.
    static constexpr int StatusXWithButton = 540;
    static constexpr int StatusXAlone = 610;

    VoteReviewWindowController(const QString &nibName,
                               std::shared_ptr<VotePageModel> model,
                               QWidget *parent = nullptr,
                               VoteDataManager *store = nullptr);

    const std::shared_ptr<VotePageModel> &pageModel() const { return m_pageModel; }
    bool hasAction() const { return m_hasAction; }
    void setHasAction(bool hasAction) { m_hasAction = hasAction; }
    VoteDataManager *store() const;

    // Takes the store's reviewPage as the paper and shows it.
    void updateReviewInfo();
    void backButtonClick();
    void endButtonClick();

    int numberOfRowsInTableView() const;
    double heightOfRow(int row) const;
    VoteQaCellView *questionCell(int row) const;

    CommonTitleView *titleView() const { return m_titleView; }
    QWidget *topView() const { return m_topView; }
    CustomButton *backButton() const { return m_backButton; }
    QLabel *statusLabel() const { return m_statusLabel; }
    CustomButton *endButton() const { return m_endButton; }
    QScrollArea *tableView() const { return m_tableView; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadWindow();
    void windowDidLoad();
    void updateSubviews();
    void reloadData();

    std::shared_ptr<VotePageModel> m_pageModel;
    VoteDataManager *m_store = nullptr;
    bool m_hasAction = false;
    QPointer<CommonTitleView> m_titleView;
    QPointer<QWidget> m_topView;
    QPointer<CustomButton> m_backButton;
    QPointer<QLabel> m_statusLabel;
    QPointer<CustomButton> m_endButton;
    QPointer<QScrollArea> m_tableView;
    QPointer<QWidget> m_rows;
    QList<QPointer<VoteQaCellView>> m_cells;
};
