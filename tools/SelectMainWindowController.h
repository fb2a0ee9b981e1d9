#pragma once

#include "tools/DrawWindows.h"
#include "tools/SelectDataModel.h"

// The teacher's random pick window.
class SelectMainWindowController : public DrawMainWindow<SelectDataModel>
{
public:
    explicit SelectMainWindowController(const QString &nibName = "SelectMainWindowController",
                                        QWidget *parent = nullptr)
        : DrawMainWindow<SelectDataModel>(nibName, DrawLook::randomPick(), parent)
    {}
    // A draw another teacher began: the window rolls with that draw's model.
    void startSelectWithModel(std::shared_ptr<SelectDataModel> model)
    {
        startWithModel(std::move(model));
    }
};
