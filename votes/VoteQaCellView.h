#pragma once

#include "ui/CustomButton.h"
#include "votes/VoteModels.h"
#include "votes/VotePhotoWindow.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

// One question of a paper as a table row: its kind, "1、stem（5分）", an optional question picture
// and its options (texts, or pictures four to a row) with the right ones marked "正确". The
// published layout adds to each option its count and share, "%lld人(%.1f%%)", with a bar. The
// row is laid out again from nothing on every use. Outside texts are shown as plain text;
// pictures from the service load only from http(s) addresses.
class VoteQaCellView : public QWidget
{
    Q_OBJECT
public:
    // The cell's width in the tables; the answer area is 660 wide in the unpublished layout.
    static constexpr int CellWidth = 690;
    static constexpr int AnswerAreaWidth = 660;
    static constexpr int QuestionPictureHeight = 150;
    static constexpr int QuestionPictureWidth = 200;

    explicit VoteQaCellView(QWidget *parent = nullptr);

    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *questLabel() const { return m_questLabel; }
    CustomButton *editButton() const { return m_editButton; }
    CustomButton *deleteButton() const { return m_deleteButton; }
    QLabel *quesImageView() const { return m_quesImageView; }
    QWidget *ansView() const { return m_ansView; }
    VotePhotoWindow *photoWindow() const { return m_photoWindow; }

    void setEditCallBack(std::function<void()> callBack) { m_editCallBack = std::move(callBack); }
    void setDeleteCallBack(std::function<void()> callBack)
    {
        m_deleteCallBack = std::move(callBack);
    }

    // Lays the whole cell out for the question in row (from 0); the cell takes the question's
    // row height.
    void
    updateFramesWithModel(const std::shared_ptr<VoteQaModel> &model, int64_t row, bool isPublish);

    void editButtonClick();
    void deleteButtonClick();
    // The full-size view of option picture index or of the question's picture: only an uploaded
    // picture opens (its last address).
    void showBigPhoto(int index);
    void showQuesBigPhoto();

    // The share of the answers an option got: 0 when the question has none.
    static double answerShare(int64_t optionCount, int64_t questionCount);
    // "%lld人(%.1f%%)".
    static QString countText(int64_t optionCount, int64_t questionCount);

    ~VoteQaCellView() override;

private:
    void noPublishAnsViewFrame(const VoteQaModel &model);
    void publishAnsViewFrame(const VoteQaModel &model);
    void addTextOptions(const VoteQaModel &model, bool isPublish);
    void addPictureOptions(const VoteQaModel &model, bool isPublish);
    void openPhoto(const QStringList &addresses);

    QPointer<QLabel> m_typeLabel;
    QPointer<QLabel> m_questLabel;
    QPointer<CustomButton> m_editButton;
    QPointer<CustomButton> m_deleteButton;
    QPointer<QLabel> m_quesImageView;
    QPointer<QWidget> m_ansView;
    QPointer<VotePhotoWindow> m_photoWindow;
    std::function<void()> m_editCallBack;
    std::function<void()> m_deleteCallBack;
    std::shared_ptr<VoteQaModel> m_model;
};
