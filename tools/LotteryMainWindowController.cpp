/*
 * Sets the shared draw window up for the lottery: its begin action hands the count to RoomManager
 * as decimal text, its end action ends the draw there.
 */
#include "tools/LotteryMainWindowController.h"

#include "bridge/RoomManager.h"

#include <string>

LotteryMainWindowController::LotteryMainWindowController(const QString &nibName, QWidget *parent)
    : DrawMainWindow<LotteryDataModel>(
        nibName,
        QStringLiteral("抽奖"),
        DrawCalls{[](int count) {
                      return RoomManager::shareRoomManager()->LotteryBegin(std::to_string(count));
                  },
                  [] { return RoomManager::shareRoomManager()->LotteryEnd(QString()); }},
        parent)
{}
