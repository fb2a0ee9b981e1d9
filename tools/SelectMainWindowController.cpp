/*
 * Gives the shared draw window its title and the two RoomManager calls that begin and end a random
 * pick; the count travels as decimal text, 3 as "3".
 */
#include "tools/SelectMainWindowController.h"

#include "bridge/RoomManager.h"

#include <string>

SelectMainWindowController::SelectMainWindowController(const QString &nibName, QWidget *parent)
    : DrawMainWindow<SelectDataModel>(
        nibName,
        QStringLiteral("随机选人"),
        DrawCalls{[](int count) {
                      return RoomManager::shareRoomManager()->RandomSelectBegin(
                          QString::number(count));
                  },
                  [] { return RoomManager::shareRoomManager()->RandomSelectEnd(QString()); }},
        parent)
{}
