#pragma once

#include "tools/DrawWindows.h"
#include "tools/LotteryDataModel.h"

// The teacher's lottery window.
class LotteryMainWindowController : public DrawMainWindow<LotteryDataModel>
{
public:
    explicit LotteryMainWindowController(const QString &nibName = "LotteryMainWindowController",
                                         QWidget *parent = nullptr)
        : DrawMainWindow<LotteryDataModel>(nibName, DrawLook::lottery(), parent)
    {}
    // A draw another teacher began: the window rolls with that draw's model.
    void startLotteryWithModel(std::shared_ptr<LotteryDataModel> model)
    {
        startWithModel(std::move(model));
    }
};
