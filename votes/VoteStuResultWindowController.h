#pragma once

#include "ui/ToolWindow.h"

// A student's vote window; the room keeps it and closes it when the connection is lost.
class VoteStuResultWindowController : public ToolWindow
{
public:
    explicit VoteStuResultWindowController(const QString &nibName = "VoteStuResultWindowController",
                                           QWidget *parent = nullptr)
        : ToolWindow(nibName, QSize(360, 420), parent)
    {}
};
