#pragma once

#include "tools/DrawWindows.h"
#include "tools/LotteryDataModel.h"

// The teacher's lottery window.
class LotteryMainWindowController : public DrawMainWindow<LotteryDataModel>
{
public:
    explicit LotteryMainWindowController(const QString &nibName = "LotteryMainWindowController",
                                         QWidget *parent = nullptr);
    // A draw begun in the class: its names roll in the window.
    void startLotteryWithModel(std::shared_ptr<LotteryDataModel> model)
    {
        startWithModel(std::move(model));
    }
};
