#pragma once

#include "ui/CustomButton.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

// The row of one paper in the teacher's list: title, answer time and total score, a state label
// and up to five buttons (publish, edit, preview, delete, export) placed from the right edge by
// the paper's state. The window gives one callback per button.
class VotePageCellView : public QWidget
{
    Q_OBJECT
public:
    // 1 not published, 2 answering, 3 answering ended, 4 results published.
    enum Status : int64_t {
        NotPublished = 1,
        Answering = 2,
        Ended = 3,
        ResultsPublished = 4
    };
    static constexpr int RowHeight = 90;

    explicit VotePageCellView(QWidget *parent = nullptr);

    int64_t status() const { return m_status; }
    QLabel *voteTitleLabel() const { return m_voteTitleLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *scoreLabel() const { return m_scoreLabel; }
    QLabel *stateLabel() const { return m_stateLabel; }
    CustomButton *publishButton() const { return m_publishButton; }
    CustomButton *editButton() const { return m_editButton; }
    CustomButton *previewButton() const { return m_previewButton; }
    CustomButton *deleteButton() const { return m_deleteButton; }
    CustomButton *exportButton() const { return m_exportButton; }

    void setPublishCallBack(std::function<void()> c) { m_publishCallBack = std::move(c); }
    void setEditCallBack(std::function<void()> c) { m_editCallBack = std::move(c); }
    void setPreviewCallBack(std::function<void()> c) { m_previewCallBack = std::move(c); }
    void setDeleteCallBack(std::function<void()> c) { m_deleteCallBack = std::move(c); }
    void setExportCallBack(std::function<void()> c) { m_exportCallBack = std::move(c); }

    // Shows, titles and places the buttons and the label for the state; any other value only
    // stores it.
    void updateStatus(int64_t status);

    void publishButtonClick();
    void editButtonClick();
    void previewButtonClick();
    void deleteButtonClick();
    void exportButtonClick();

private:
    int64_t m_status = 0;
    QPointer<QLabel> m_voteTitleLabel;
    QPointer<QLabel> m_timeLabel;
    QPointer<QLabel> m_scoreLabel;
    QPointer<QLabel> m_stateLabel;
    QPointer<CustomButton> m_publishButton;
    QPointer<CustomButton> m_editButton;
    QPointer<CustomButton> m_previewButton;
    QPointer<CustomButton> m_deleteButton;
    QPointer<CustomButton> m_exportButton;
    std::function<void()> m_publishCallBack;
    std::function<void()> m_editCallBack;
    std::function<void()> m_previewCallBack;
    std::function<void()> m_deleteCallBack;
    std::function<void()> m_exportCallBack;
};
