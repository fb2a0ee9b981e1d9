#pragma once

#include "tools/DrawWindows.h"
#include "tools/LotteryDataModel.h"

// The student's window while the lottery rolls; it never shows who was drawn.
class LotteryStuWindowController : public DrawStuWindow
{
public:
    LotteryStuWindowController(const QString &nibName,
                               std::shared_ptr<LotteryDataModel> model,
                               QWidget *parent = nullptr)
        : DrawStuWindow(nibName, DrawLook::lottery(), std::move(model), parent)
    {}
};
