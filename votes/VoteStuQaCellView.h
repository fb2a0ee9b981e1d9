#pragma once

#include "ui/CustomButton.h"
#include "ui/PictureButton.h"
#include "votes/VoteModels.h"
#include "votes/VotePhotoWindow.h"

#include <QHash>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

// The student's row of a question on the answer sheet: the choice kind, the numbered stem with its
// score, the stem's picture, and the text or picture options, each with a choice button. Once the
// question shows its result, the buttons are disabled, the right options carry the "正确" mark and
// a line gives the right letters beside the student's own. Geometry is given from the bottom left
// of the cell, as the row's numbers are. Pictures come from the service's web addresses only.
class VoteStuQaCellView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int TextOptionWidth = 470;
    static constexpr int AreaRight = 660;
    static constexpr QSize StemPictureSize = QSize(200, 150);

    explicit VoteStuQaCellView(QWidget *parent = nullptr);

    // Keeps the question and lays the cell out at its height (the question's cellHeight); row is
    // the question's place from 0.
    void updateFramesWithModel(const std::shared_ptr<VoteQaModel> &model, int64_t row);
    const std::shared_ptr<VoteQaModel> &model() const { return m_model; }

    // Whether the question's key is known (the students' copy carries it only with the
    // results): without it the result shows the student's own letters alone and no marks.
    void setShowsKey(bool shows) { m_showsKey = shows; }
    bool showsKey() const { return m_showsKey; }

    // Runs with the clicked option's position.
    void setSelectCallBack(std::function<void(int64_t)> callBack)
    {
        m_selectCallBack = std::move(callBack);
    }
    void selectButtonClick(PictureButton *button);
    // The full-size view of the option picture at position (its last address), or of the stem.
    void showBigPhoto(int64_t position);
    void showQuesBigPhoto();
    VotePhotoWindow *photoWindow() const { return m_photoWindow; }

    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *questLabel() const { return m_questLabel; }
    QLabel *quesImageView() const { return m_quesImageView; }
    QWidget *ansView() const { return m_ansView; }
    // In option order, rebuilt at each update.
    const QList<QPointer<PictureButton>> &choiceButtons() const { return m_choiceButtons; }
    const QList<QPointer<QLabel>> &rightMarks() const { return m_rightMarks; }
    // The picture options' containers (empty for a text question).
    const QList<QPointer<QWidget>> &pictureContainers() const { return m_pictureContainers; }
    // The result line's two fields; nullptr while the question shows no result.
    QLabel *rightAnswerLabel() const { return m_rightAnswerLabel; }
    QLabel *myAnswerLabel() const { return m_myAnswerLabel; }

    // The result line at x along the bottom of parent (of that height): "正确答案" with the right
    // letters in green and "您的答案" with the chosen ones, green when they are the same set and red
    // otherwise; without the key the chosen letters alone, in white.
    struct ResultLine
    {
        QLabel *rightAnswer = nullptr;
        QLabel *myAnswer = nullptr;
    };
    static ResultLine addResultLine(
        QWidget *parent, const VoteQaModel &question, bool showsKey, qreal x, int parentHeight);

    // The letters of the right options and of the chosen ones, "A、C" ("" for none), by position.
    static QString rightLetters(const VoteQaModel &question);
    static QString chosenLetters(const VoteQaModel &question);

private:
    void layOutTextOptions(const QList<VoteAnsInfoBean> &options, int areaHeight);
    void layOutPictureOptions(const QList<VoteAnsInfoBean> &options, int areaHeight);
    PictureButton *makeChoiceButton(const VoteAnsInfoBean &option, qsizetype position);
    QLabel *makeRightMark(const VoteAnsInfoBean &option);
    void layOutResultLine(int areaHeight);
    void openPhoto(const QString &address);

    std::shared_ptr<VoteQaModel> m_model;
    std::function<void(int64_t)> m_selectCallBack;
    bool m_showsKey = true;
    QPointer<VotePhotoWindow> m_photoWindow;
    QPointer<QLabel> m_typeLabel;
    QPointer<QLabel> m_questLabel;
    QPointer<QLabel> m_quesImageView;
    QPointer<QAbstractButton> m_quesPhotoButton;
    QPointer<QWidget> m_ansView;
    QList<QPointer<PictureButton>> m_choiceButtons;
    QList<QPointer<QLabel>> m_rightMarks;
    QList<QPointer<QWidget>> m_pictureContainers;
    QPointer<QLabel> m_rightAnswerLabel;
    QPointer<QLabel> m_myAnswerLabel;
    // Pictures by address, fetched once per cell: a re-layout (every choice) reuses them.
    QHash<QString, QPixmap> m_pictures;
    QSet<QString> m_fetching;
    void showPicture(QLabel *view, const QString &address);
};

// The answer sheet's last row: the submit button.
class VoteStuSubmitCellView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Height = 64;

    explicit VoteStuSubmitCellView(QWidget *parent = nullptr);

    CustomButton *submitButton() const { return m_submitButton; }
    void setSubmitCallBack(std::function<void()> callBack)
    {
        m_submitCallBack = std::move(callBack);
    }
    void submitButtonClick();

private:
    QPointer<CustomButton> m_submitButton;
    std::function<void()> m_submitCallBack;
};
