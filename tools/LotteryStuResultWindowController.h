#pragma once

#include "tools/DrawWindows.h"
#include "tools/LotteryDataModel.h"

// The student's lottery result: the drawn students and whether this student is one of them.
class LotteryStuResultWindowController : public DrawStuResultWindow
{
public:
    LotteryStuResultWindowController(const QString &nibName,
                                     std::shared_ptr<LotteryDataModel> model,
                                     QWidget *parent = nullptr)
        : DrawStuResultWindow(nibName, DrawLook::lottery(), std::move(model), parent)
    {}
};
