#pragma once

#include "tools/DrawWindows.h"
#include "tools/SelectDataModel.h"

// The student's window while the random pick runs.
class SelectStuWindowController : public DrawStudentWindow
{
public:
    SelectStuWindowController(const QString &nibName,
                              std::shared_ptr<SelectDataModel> model,
                              QWidget *parent = nullptr)
        : DrawStudentWindow(nibName,
                            QStringLiteral("随机选人"),
                            QStringLiteral("老师正在随机选人……"),
                            std::move(model),
                            parent)
    {}
};
