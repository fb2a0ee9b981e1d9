#pragma once

#include "tools/DrawWindows.h"
#include "tools/LotteryDataModel.h"

// The student's window while the lottery runs.
class LotteryStuWindowController : public DrawStudentWindow
{
public:
    LotteryStuWindowController(const QString &nibName,
                               std::shared_ptr<LotteryDataModel> model,
                               QWidget *parent = nullptr)
        : DrawStudentWindow(nibName,
                            QStringLiteral("抽奖"),
                            QStringLiteral("老师正在抽奖……"),
                            std::move(model),
                            parent)
    {}
};
