#pragma once

#include "ui/ToolWindow.h"

// A student's answer-card window; the room keeps it and closes it when the connection is lost.
class AnswerStuResWindowController : public ToolWindow
{
public:
    explicit AnswerStuResWindowController(const QString &nibName = "AnswerStuResWindowController",
                                          QWidget *parent = nullptr)
        : ToolWindow(nibName, QSize(280, 180), parent)
    {}
};
