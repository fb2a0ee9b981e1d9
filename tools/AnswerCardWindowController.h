#pragma once

#include "tools/CardDataConnectModel.h"
#include "tools/CardKindButton.h"
#include "ui/CustomButton.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>

class AnswerExistWindowController;

// The teacher's answer-card set-up: the kind (single, multiple, true/false), three to eight
// options (two for true/false) and the right ones. Publishing sends the card through its model,
// closes the window and hands the model to the completion block; a refused publish keeps the
// window open with a notice. Closing it without publishing clears the tool state's card flag.
class AnswerCardWindowController : public ToolWindow
{
public:
    using CompleteBlock = std::function<void(std::shared_ptr<CardDataConnectModel>)>;

    explicit AnswerCardWindowController(const QString &nibName = "AnswerCardWindowController",
                                        QWidget *parent = nullptr);
    ~AnswerCardWindowController() override;
    void setCompleteBlock(CompleteBlock block) { m_complete = std::move(block); }

    void singleButtonClick() { setKind(0); }
    void multiButtonClick() { setKind(1); }
    void trueFalseButtonClick() { setKind(2); }
    void addButtonClick();
    void delButtonClick();
    void releaseButtonClick();
    // The option at that 0-based position was pressed.
    void answerSelect(int position);

    std::shared_ptr<CardDataConnectModel> dataModel();
    bool cardContinue() const { return m_cardContinue; }
    uint64_t answerButtonCount() const { return m_answerButtonCount; }
    uint64_t type() const { return m_type; }
    const std::set<int> &answerSet() const { return m_answerSet; }
    QStringList realAnswers() const;

    CardKindButton *singleButton() const { return m_singleButton; }
    CardKindButton *multiButton() const { return m_multiButton; }
    CardKindButton *trueFalseButton() const { return m_trueFalseButton; }
    QWidget *answerNumView() const { return m_answerNumView; }
    CustomButton *addButton() const { return m_addButton; }
    CustomButton *delButton() const { return m_delButton; }
    CustomButton *releaseButton() const { return m_releaseButton; }
    // The option buttons in option order.
    QList<CustomButton *> optionButtons() const;
    AnswerExistWindowController *existWindow() const { return m_existWindow; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setKind(uint64_t kind);
    void changeAnswerMode();
    void updateAnswerNumberView();
    void refreshAnswerButtons();
    void updateAddDelButtonsEnable();
    void updateReleaseButtonState();
    void publishAnswers();

    CompleteBlock m_complete;
    std::shared_ptr<CardDataConnectModel> m_dataModel;
    uint64_t m_answerButtonCount = 4;
    uint64_t m_type = 0;
    std::set<int> m_answerSet;
    bool m_cardContinue = false;
    QPointer<CardKindButton> m_singleButton;
    QPointer<CardKindButton> m_multiButton;
    QPointer<CardKindButton> m_trueFalseButton;
    QPointer<QWidget> m_answerNumView;
    QPointer<CustomButton> m_addButton;
    QPointer<CustomButton> m_delButton;
    QPointer<CustomButton> m_releaseButton;
    QPointer<AnswerExistWindowController> m_existWindow;
};

// The notice over the set-up window while another card runs: YES ends it and publishes the new
// one, NO keeps everything as it was. Closing it any other way calls nothing.
class AnswerExistWindowController : public ToolWindow
{
public:
    explicit AnswerExistWindowController(const QString &nibName = "AnswerExistWindowController",
                                         QWidget *parent = nullptr);
    void setResultCallBack(std::function<void(bool)> block) { m_result = std::move(block); }
    void sureButtonClick() { answer(true); }
    void cancelButtonClick() { answer(false); }
    QLabel *remindLabel() const { return m_remindLabel; }
    CustomButton *sureButton() const { return m_sureButton; }
    CustomButton *cancelButton() const { return m_cancelButton; }

private:
    void answer(bool yes);

    std::function<void(bool)> m_result;
    QPointer<QLabel> m_remindLabel;
    QPointer<CustomButton> m_sureButton;
    QPointer<CustomButton> m_cancelButton;
};
