#pragma once

#include "tools/CardDataConnectModel.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>

// A student's model of one received card: its options, the student's own submission, and the
// published result.
class CardStuDataModel
{
public:
    QList<CardItem> &publishArray() { return m_publishArray; }
    const QList<CardItem> &publishArray() const { return m_publishArray; }
    const QList<int32_t> &rightAnswers() const { return m_rightAnswers; }
    int32_t totalSubmitNum() const { return m_totalSubmitNum; }
    int64_t userId() const { return m_userId; }
    void setUserId(int64_t userId) { m_userId = userId; }
    int32_t type() const { return m_type; }
    const QList<int32_t> &userAnswers() const { return m_userAnswers; }

    // Takes the card: "itemId" and "itemStr" per option. Options past the eighth, and ids that
    // are not positive or repeat one before them, are left out.
    void OnCardPublish(int32_t type, const QVariantList &items, int32_t timeout);
    // Sends the chosen ids (in any order; ids naming no option are left out) and files the
    // submission report. Only a submission the library took becomes the student's answer.
    bool cardSubmitAnswers(const QList<int32_t> &ids);
    // Takes the result: "submitNum" and "isRight" per option, in option order; entries past the
    // card's options are ignored.
    void OnCardResultPublish(int32_t type, int32_t totalSubmitted, const QVariantList &items);
    CardItem *cardItemById(int32_t itemId);
    // As the teacher's, with "per" the option's share of the reported total.
    QVariantMap getRateDictByItem(const CardItem &item) const;
    // The right options, joined by one space (or "√"/"x" on a true/false card).
    QString getCorrectAnsString() const;
    // The student's own answer, as getCorrectAnsString shows the right one.
    QString userAnsString() const;
    // The own answer is right when it is exactly the set of right options.
    bool isAnswerRight() const;
    // The students of the shared tool state's user list now.
    int64_t getStudentCount() const;

private:
    QList<CardItem> m_publishArray;
    QList<int32_t> m_rightAnswers;
    int32_t m_totalSubmitNum = 0;
    int64_t m_userId = 0;
    int32_t m_type = 0;
    QList<int32_t> m_userAnswers;
};
