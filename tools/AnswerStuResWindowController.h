#pragma once

#include "tools/CardAnswerLabel.h"
#include "tools/CardStuDataModel.h"
#include "ui/ToolWindow.h"

#include <QLabel>
#include <QList>
#include <QPointer>

#include <memory>

class CardRateView;

// A student's result of a card: the right answer, the own answer with its verdict, and one rate
// view per option with its count and share of all answers.
class AnswerStuResWindowController : public ToolWindow
{
public:
    explicit AnswerStuResWindowController(const QString &nibName = "AnswerStuResWindowController",
                                          QWidget *parent = nullptr);
    // Reads the model once: the window shows the result as it is now.
    void setStuModel(std::shared_ptr<CardStuDataModel> model);
    std::shared_ptr<CardStuDataModel> stuModel() const { return m_stuModel; }
    QWidget *resView() const { return m_resView; }
    QWidget *seperateView() const { return m_seperateView; }
    CardAnswerLabel *correctAnsLabel() const { return m_correctAnsLabel; }
    CardAnswerLabel *myAnsLabel() const { return m_myAnsLabel; }
    QLabel *remindLabel() const { return m_remindLabel; }
    const QList<CardRateView *> &rateViews() const { return m_rateViews; }

private:
    // Places what lies under the rates, moved up by an empty row of rates, and sizes the window.
    void placeUnderRates(int emptyRow);

    std::shared_ptr<CardStuDataModel> m_stuModel;
    QPointer<QWidget> m_resView;
    QPointer<QWidget> m_seperateView;
    QPointer<CardAnswerLabel> m_correctAnsLabel;
    QPointer<CardAnswerLabel> m_myAnsLabel;
    QPointer<QLabel> m_remindLabel;
    QList<CardRateView *> m_rateViews;
};
