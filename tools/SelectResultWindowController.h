/*
 * Ties the shared draw result window to the random pick's model type and look; the constructor
 * only forwards, moving the model pointer on to the base class.
 */
#pragma once

#include "tools/DrawWindows.h"
#include "tools/SelectDataModel.h"

// The teacher's random pick result.
class SelectResultWindowController : public DrawResultWindow<SelectDataModel>
{
public:
    SelectResultWindowController(const QString &nibName,
                                 std::shared_ptr<SelectDataModel> model,
                                 QWidget *parent = nullptr)
        : DrawResultWindow<SelectDataModel>(
            nibName, DrawLook::randomPick(), std::move(model), parent)
    {}
};
