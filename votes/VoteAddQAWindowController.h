#pragma once

#include "ui/CustomButton.h"
#include "ui/PhotoRemindWindowController.h"
#include "ui/WindowController.h"
#include "votes/VoteModels.h"
#include "votes/VotePhotoWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <memory>

class ProgressHUD;

// One text option in the question editor: its mark, its letter, its text (at most 200 units)
// and its delete button. The editor binds the callbacks to the row.
class VoteTextAnsCellView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 40;

    explicit VoteTextAnsCellView(QWidget *parent = nullptr);

    CustomButton *selectButton() const { return m_selectButton; }
    QWidget *textView() const { return m_textView; }
    CustomButton *ansNumButton() const { return m_ansNumButton; }
    QLineEdit *ansTextField() const { return m_ansTextField; }
    CustomButton *deleteButton() const { return m_deleteButton; }

    void setDeleteCallBack(std::function<void()> callBack)
    {
        m_deleteCallBack = std::move(callBack);
    }
    void setSelectCallBack(std::function<void()> callBack)
    {
        m_selectCallBack = std::move(callBack);
    }
    void setTextChangeCallBack(std::function<void(const QString &)> callBack)
    {
        m_textChangeCallBack = std::move(callBack);
    }

    void selectButtonClick();
    void deleteButtonClick();
    void updateSelectButtonState(bool selected);
    void controlTextDidChange();

private:
    QPointer<CustomButton> m_selectButton;
    QPointer<QWidget> m_textView;
    QPointer<CustomButton> m_ansNumButton;
    QPointer<QLineEdit> m_ansTextField;
    QPointer<CustomButton> m_deleteButton;
    std::function<void()> m_deleteCallBack;
    std::function<void()> m_selectCallBack;
    std::function<void(const QString &)> m_textChangeCallBack;
};

// The teacher's window for writing one question: the stem (text of at most 200 units, a picture,
// or both), the score (0 to 100), text or picture options, single or multiple choice, two to
// eight options with the right ones marked. Committing checks the options, has the pictures
// uploaded and hands the question back through the add callback (with the "again" flag of the
// continue button), then closes; a failed upload keeps the window and its content.
class VoteAddQAWindowController : public WindowController
{
    Q_OBJECT
public:
    using AddQaCallBack = std::function<void(bool again, const std::shared_ptr<VoteQaModel> &)>;

    // With a model the editor edits it in place (the caller passes a copy); without one it writes
    // a new question.
    VoteAddQAWindowController(const QString &windowNibName,
                              std::shared_ptr<VoteQaModel> model,
                              QWidget *parent = nullptr);
    ~VoteAddQAWindowController() override;

    void setAddQaCallBack(AddQaCallBack callBack) { m_addQaCallBack = std::move(callBack); }
    const std::shared_ptr<VoteQaModel> &qaModel();
    bool isEdit() const { return m_isEdit; }

    CustomButton *singleButton() const { return m_singleButton; }
    CustomButton *multiButton() const { return m_multiButton; }
    QLineEdit *scoreTextField() const { return m_scoreTextField; }
    QPlainTextEdit *questionTextView() const { return m_questionTextView; }
    CustomButton *continueButton() const { return m_continueButton; }
    CustomButton *saveButton() const { return m_saveButton; }
    QListWidget *textAnsTableView() const { return m_textAnsTableView; }
    CustomButton *addAnsButton() const { return m_addAnsButton; }
    CustomButton *topicImageButton() const { return m_topicImageButton; }
    CustomButton *ansTypeButton() const { return m_ansTypeButton; }
    QLabel *imageAnsLabel() const { return m_imageAnsLabel; }
    QLabel *ansTypeRmdLabel() const { return m_ansTypeRmdLabel; }
    QWidget *ansTypeSelectView() const { return m_ansTypeSelectView; }
    CustomButton *textTypeButton() const { return m_textTypeButton; }
    CustomButton *imageTypeButton() const { return m_imageTypeButton; }
    QScrollArea *imageScrollView() const { return m_imageScrollView; }
    QWidget *imageDocumentView() const { return m_imageDocumentView; }
    QWidget *topicImageBgView() const { return m_topicImageBgView; }
    QLabel *topicImageView() const { return m_topicImageView; }
    CustomButton *topicDeleteButton() const { return m_topicDeleteButton; }
    PhotoRemindWindowController *remindWindow() const { return m_remindWindow; }
    VotePhotoWindow *photoWindow() const { return m_photoWindow; }
    // The row view of text option row (null outside the list).
    VoteTextAnsCellView *textAnsCell(int row) const;

    // --- actions --------------------------------------------------------------------------------
    void continueButtonClick();
    void saveButtonClick();
    void singleButtonClick();
    void multiButtonClick();
    void addAnsButtonClick();
    void ansTypeButtonClick();
    void textTypeButtonClick();
    void imageTypeButtonClick();
    // Open the file panel; the chosen file goes to the choose… operations below.
    void topicImageButtonClick();
    void topicDeleteButtonClick();
    void textDidChange();
    void controlTextDidChange();

    // The picture grid's actions, by the tag of the control pressed.
    void addImageButtonClick(int tag);
    void deleteImageButtonClick(int tag);
    void selectButtonClick(int tag);
    void deleteButtonClick(int tag);
    void showBigPhoto(int tag);
    void reloadImageScrollView();
    // The grid's cell of picture option index (null outside the list).
    QWidget *imageCell(int index) const;

    // A file chosen in the panel: a file of at most 2 MB is taken at once, a larger one after
    // the picture-size prompt agrees. A file that cannot be read changes nothing.
    void chooseTopicImageFile(const QString &path);
    void chooseAnsImageFile(int index, const QString &path);

    // The check before commit: false (with the notice) when an option of the question's kind has
    // no content.
    bool checkAns();
    void updateContinueAndSaveButtonStatus();

    // Control tags of the picture cells: base + option index.
    enum CellTag {
        FullSizeTag = 10,
        AddTileTag = 100,
        DeletePictureTag = 1000,
        CorrectMarkTag = 10000,
        DeleteOptionTag = 100000,
    };

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void addQaModel(bool again);
    void updateFramesWithTopicImage(bool hasImage);
    void showToastWindow(const QString &text);
    void reloadTextAnsList();
    void addImageCells();
    void showTopicPicture(const QImage &image);
    // Opens the prompt of a picture above 2 MB; agreeing runs take.
    void askToCompress(std::function<void()> take);
    void openFilePanel(std::function<void(const QString &)> chosen);
    void showOptionKind();
    void setChoiceMode(bool multi);

    std::shared_ptr<VoteQaModel> m_qaModel;
    bool m_isEdit = false;
    AddQaCallBack m_addQaCallBack;

    QPointer<CustomButton> m_singleButton;
    QPointer<CustomButton> m_multiButton;
    QPointer<QLineEdit> m_scoreTextField;
    QPointer<QPlainTextEdit> m_questionTextView;
    QPointer<CustomButton> m_continueButton;
    QPointer<CustomButton> m_saveButton;
    QPointer<QListWidget> m_textAnsTableView;
    QPointer<CustomButton> m_addAnsButton;
    QPointer<CustomButton> m_topicImageButton;
    QPointer<CustomButton> m_ansTypeButton;
    QPointer<QLabel> m_imageAnsLabel;
    QPointer<QLabel> m_ansTypeRmdLabel;
    QPointer<QWidget> m_ansTypeSelectView;
    QPointer<CustomButton> m_textTypeButton;
    QPointer<CustomButton> m_imageTypeButton;
    QPointer<QScrollArea> m_imageScrollView;
    QPointer<QWidget> m_imageDocumentView;
    QPointer<CustomButton> m_remindButton;
    QPointer<PhotoRemindWindowController> m_remindWindow;
    QPointer<QWidget> m_topicImageBgView;
    QPointer<QLabel> m_topicImageView;
    QPointer<CustomButton> m_topicDeleteButton;
    QPointer<VotePhotoWindow> m_photoWindow;
    QPointer<ProgressHUD> m_hud;
    QPointer<QLabel> m_scoreLabel;
    QPointer<QLabel> m_singleLabel;
    QPointer<QLabel> m_multiLabel;
};
