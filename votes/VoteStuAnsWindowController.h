#pragma once

#include "ui/ToolWindow.h"
#include "votes/VoteModels.h"

#include <memory>

// A student's answer window for a published paper; the room keeps it and closes it when the
// connection is lost. At the end of the answering it takes the ended paper.
class VoteStuAnsWindowController : public ToolWindow
{
public:
    explicit VoteStuAnsWindowController(const QString &nibName = "VoteStuAnsWindowController",
                                        QWidget *parent = nullptr)
        : ToolWindow(nibName, QSize(360, 420), parent)
    {}
    VoteStuAnsWindowController(const QString &nibName,
                               std::shared_ptr<VotePageModel> model,
                               QWidget *parent = nullptr)
        : VoteStuAnsWindowController(nibName, parent)
    {
        m_pageModel = std::move(model);
    }

    const std::shared_ptr<VotePageModel> &pageModel() const { return m_pageModel; }
    void setPageModel(std::shared_ptr<VotePageModel> model) { m_pageModel = std::move(model); }

private:
    std::shared_ptr<VotePageModel> m_pageModel;
};
