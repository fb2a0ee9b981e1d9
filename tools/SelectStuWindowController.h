#pragma once

#include "tools/DrawWindows.h"
#include "tools/SelectDataModel.h"

// The student's window while the random pick rolls; it never shows who was drawn.
class SelectStuWindowController : public DrawStuWindow
{
public:
    SelectStuWindowController(const QString &nibName,
                              std::shared_ptr<SelectDataModel> model,
                              QWidget *parent = nullptr)
        : DrawStuWindow(nibName, DrawLook::randomPick(), std::move(model), parent)
    {}
};
