#pragma once

#include "tools/DrawWindows.h"
#include "tools/SelectDataModel.h"

// The student's random pick result: the drawn students and whether this student is one of them.
class SelectStuResultWindowController : public DrawStuResultWindow
{
public:
    SelectStuResultWindowController(const QString &nibName,
                                    std::shared_ptr<SelectDataModel> model,
                                    QWidget *parent = nullptr)
        : DrawStuResultWindow(nibName, DrawLook::randomPick(), std::move(model), parent)
    {}
};
