#pragma once

#include "ui/ToolWindow.h"

// A student's vote window; the room keeps it and closes it when the connection is lost.
class VoteStuAnsWindowController : public ToolWindow
{
public:
    explicit VoteStuAnsWindowController(const QString &nibName = "VoteStuAnsWindowController",
                                        QWidget *parent = nullptr)
        : ToolWindow(nibName, QSize(360, 420), parent)
    {}
};
