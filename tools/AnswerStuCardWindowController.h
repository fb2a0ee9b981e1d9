#pragma once

#include "tools/CardStuDataModel.h"
#include "ui/CustomButton.h"
#include "ui/ToolWindow.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <set>

// A student's answering window: one button per option, one choice on a single-choice or
// true/false card and several on a multiple-choice card, and the submit button. A submission the
// library refuses keeps the window open with a notice.
class AnswerStuCardWindowController : public ToolWindow
{
public:
    explicit AnswerStuCardWindowController(const QString &nibName = "AnswerStuCardWindowController",
                                           QWidget *parent = nullptr);
    void setStuModel(std::shared_ptr<CardStuDataModel> model);
    std::shared_ptr<CardStuDataModel> stuModel() const { return m_stuModel; }
    void answerSelect(int position);
    void completeButtonClick();
    const std::set<int> &answerSet() const { return m_answerSet; }
    QWidget *ansView() const { return m_ansView; }
    QList<CustomButton *> optionButtons() const { return m_optionButtons; }
    CustomButton *completeButton() const { return m_completeButton; }

private:
    void addAnsButtons();
    void refreshButtons();

    std::shared_ptr<CardStuDataModel> m_stuModel;
    std::set<int> m_answerSet;
    QPointer<QWidget> m_ansView;
    QPointer<CustomButton> m_completeButton;
    QList<CustomButton *> m_optionButtons;
};
