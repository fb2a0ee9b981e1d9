#pragma once

#include "tools/DrawWindows.h"
#include "tools/SelectDataModel.h"

// The teacher's random pick window.
class SelectMainWindowController : public DrawMainWindow<SelectDataModel>
{
public:
    explicit SelectMainWindowController(const QString &nibName = "SelectMainWindowController",
                                        QWidget *parent = nullptr);
    // A draw begun in the class: its names roll in the window.
    void startSelectWithModel(std::shared_ptr<SelectDataModel> model)
    {
        startWithModel(std::move(model));
    }
};
