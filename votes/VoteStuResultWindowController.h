#pragma once

#include "ui/ToolWindow.h"
#include "votes/VoteModels.h"

#include <memory>

// A student's result window for a paper whose results are published; the room keeps it and
// closes it when the connection is lost.
class VoteStuResultWindowController : public ToolWindow
{
public:
    explicit VoteStuResultWindowController(const QString &nibName = "VoteStuResultWindowController",
                                           QWidget *parent = nullptr)
        : ToolWindow(nibName, QSize(360, 420), parent)
    {}
    VoteStuResultWindowController(const QString &nibName,
                                  std::shared_ptr<VotePageModel> model,
                                  QWidget *parent = nullptr)
        : VoteStuResultWindowController(nibName, parent)
    {
        m_pageModel = std::move(model);
    }

    const std::shared_ptr<VotePageModel> &pageModel() const { return m_pageModel; }

private:
    std::shared_ptr<VotePageModel> m_pageModel;
};
