/*
 * Binds the shared draw result window to the lottery's model type and look, and moves the caller's
 * share of the model into the base.
 */
#pragma once

#include "tools/DrawWindows.h"
#include "tools/LotteryDataModel.h"

// The teacher's lottery result.
class LotteryResultWindowController : public DrawResultWindow<LotteryDataModel>
{
public:
    LotteryResultWindowController(const QString &nibName,
                                  std::shared_ptr<LotteryDataModel> model,
                                  QWidget *parent = nullptr)
        : DrawResultWindow<LotteryDataModel>(nibName, DrawLook::lottery(), std::move(model), parent)
    {}
};
