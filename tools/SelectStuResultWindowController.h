#pragma once

#include "tools/DrawWindows.h"
#include "tools/SelectDataModel.h"

// The student's window with the random pick's result.
class SelectStuResultWindowController : public DrawStudentWindow
{
public:
    SelectStuResultWindowController(const QString &nibName,
                                    std::shared_ptr<SelectDataModel> model,
                                    QWidget *parent = nullptr)
        : DrawStudentWindow(nibName,
                            QStringLiteral("随机选人结果"),
                            QStringLiteral("随机选人结果"),
                            std::move(model),
                            parent)
    {}
};
