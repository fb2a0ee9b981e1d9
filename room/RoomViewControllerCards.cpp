#include "bridge/RoomManager.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/RoomToolWindows.h"
#include "room/RoomViewController.h"
#include "tools/AnswerStuCardWindowController.h"
#include "tools/AnswerStuResWindowController.h"
#include "tools/AnswerTimerWindowController.h"
#include "tools/CardStuDataModel.h"
#include "tools/ToolBoxDataManager.h"

#include <QVariantList>

// The answer card's events. The library takes a card, its result and its end only from a
// teacher-side user and tells the publisher nothing of its own card; a student's client answers a
// card with the answering window and the result with the result window, a teacher-side client
// hears every submission.

void RoomViewController::OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout)
{
    if (iAmTeacherSide()) {
        // Another teacher-side user runs a card now: this client's running window steps aside
        // without ending that card.
        if (m_ansTimerWindow) {
            m_ansTimerWindow->orderOut();
            ToolBoxDataManager::sharedInstance()->setCardStarted(false);
        }
        return;
    }
    QVariantList options;
    for (const auto &[id, text] : items)
        options.append(QVariantMap{{"itemId", id}, {"itemStr", QString::fromStdString(text)}});
    auto model = std::make_shared<CardStuDataModel>();
    model->OnCardPublish(type, options, timeout);
    model->setUserId(m_myUserId);
    m_stuDataModel = model;
    RoomToolWindows::closeAndDrop(m_stuCardWindow);
    RoomToolWindows::closeAndDrop(m_stuResWindow);
    // A card without an option has nothing to answer.
    if (model->publishArray().isEmpty())
        return;
    m_stuCardWindow = new AnswerStuCardWindowController("AnswerStuCardWindowController", this);
    m_stuCardWindow->setStuModel(model);
    m_stuCardWindow->showWindow();
}

void RoomViewController::OnCardResultPublish(int32_t type,
                                             int32_t totalSubmitted,
                                             const CardResultList &items)
{
    if (!m_stuDataModel || m_stuDataModel->publishArray().isEmpty())
        return;
    QVariantList results;
    for (const auto &[count, right] : items)
        results.append(QVariantMap{{"submitNum", count}, {"isRight", right}});
    RoomToolWindows::closeAndDrop(m_stuCardWindow);
    m_stuDataModel->OnCardResultPublish(type, totalSubmitted, results);
    RoomToolWindows::closeAndDrop(m_stuResWindow);
    m_stuResWindow = new AnswerStuResWindowController("AnswerStuResWindowController", this);
    m_stuResWindow->setStuModel(m_stuDataModel);
    m_stuResWindow->showWindow();
}

void RoomViewController::OnCardSubmit(int64_t userId, const CardIdList &itemIds)
{
    QStringList ids;
    for (const int32_t id : itemIds)
        ids << QString::number(id);
    NotificationCenter::defaultCenter().postNotificationName(
        NotificationNames::CardSubmitNotification,
        {{"userIdStr", QString::number(userId)}, {"itemArray", ids}});
}

void RoomViewController::OnCardEnd()
{
    RoomToolWindows::closeAndDrop(m_stuCardWindow);
    RoomToolWindows::closeAndDrop(m_stuResWindow);
}
