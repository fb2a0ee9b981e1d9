/*
 * Asks for confirmation before leaving the collaborative mode, then takes the mode down.
 * Confirming runs exitCollaborative and closes the dialog; cancelling only closes it.
 * exitCollaborative needs no open dialog, just the title bar, through which it reaches the browser
 * and the host.
 */
#include "collab/ExitCollaborativeModeWindow.h"

#include "collab/CollaborativeDialogStyle.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebHost.h"
#include "collab/CollaborativeWebView.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ExitCollaborativeModeWindow::ExitCollaborativeModeWindow(const QString &nibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    resize(360, 150);
    auto *question = new QLabel(QStringLiteral("确定要退出协同浏览器吗？"), this);
    question->setObjectName("questionLabel");
    question->setAlignment(Qt::AlignCenter);
    m_configureBtn = new QPushButton(QStringLiteral("确定"), this);
    m_cancleBtn = new QPushButton(QStringLiteral("取消"), this);
    CollaborativeDialogStyle::styleButton(m_configureBtn, "2F9AFF");
    CollaborativeDialogStyle::styleButton(m_cancleBtn, "4F5466");
    connect(m_configureBtn, &QPushButton::clicked, this, [this] { exitCollaborativeMode(); });
    connect(m_cancleBtn, &QPushButton::clicked, this, [this] { cancleAction(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancleBtn);
    buttons->addWidget(m_configureBtn);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question, 1);
    layout->addLayout(buttons);
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("提示"));
}

void ExitCollaborativeModeWindow::showWindow()
{
    show();
    raise();
    activateWindow();
}

void ExitCollaborativeModeWindow::cancleAction()
{
    // Closing hides the dialog without deleting it, so showWindow can bring it back.
    close();
}

void ExitCollaborativeModeWindow::exitCollaborativeMode()
{
    exitCollaborative();
    close();
}

void ExitCollaborativeModeWindow::exitCollaborative()
{
    // The QPointer turns null when the bar is deleted; there is then no way to the browser or the
    // host.
    if (!m_titleView)
        return;
    CollaborativeWebView *browser = m_titleView->browser();
    CollaborativeWebHost *host = m_titleView->host();
    m_titleView->hide();
    if (browser)
        browser->hide();
    // The tabs go before their pages. removeAllWebView also stops the key-frame timer, so the
    // requests have ended before the share is stopped below.
    m_titleView->removeAllTabs();
    if (browser)
        browser->removeAllWebView();
    if (host) {
        host->writeBrowseMode(0);
        // The bar's mode now decides, not the one it had when the dialog opened: the presenter may
        // have switched to sharing since.
        if (m_titleView->mode() == 1 && host->isShareRunning())
            host->stopShare();
        // Cleared whether or not a share was running.
        host->setIsWebSharing(false);
    }
}
