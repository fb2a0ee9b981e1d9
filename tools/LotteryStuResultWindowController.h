#pragma once

#include "tools/DrawWindows.h"
#include "tools/LotteryDataModel.h"

// The student's window with the lottery's result.
class LotteryStuResultWindowController : public DrawStudentWindow
{
public:
    LotteryStuResultWindowController(const QString &nibName,
                                     std::shared_ptr<LotteryDataModel> model,
                                     QWidget *parent = nullptr)
        : DrawStudentWindow(nibName,
                            QStringLiteral("抽奖结果"),
                            QStringLiteral("抽奖结果"),
                            std::move(model),
                            parent)
    {}
};
