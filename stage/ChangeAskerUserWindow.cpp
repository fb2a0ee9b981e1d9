#include "stage/ChangeAskerUserWindow.h"

#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"

#include <QVBoxLayout>

ChangeAskerUserWindow::ChangeAskerUserWindow(const QString &windowNibName, QWidget *parent)
    : WindowController(windowNibName, parent)
{}

void ChangeAskerUserWindow::setChangeUser(const UserInfo *user)
{
    if (user)
        m_changeUser = *user;
    else
        m_changeUser.reset();
    showContent();
}

void ChangeAskerUserWindow::refreshUserListArray(const QStringList &seatedEntries)
{
    m_userListArray = seatedEntries;
    showContent();
}

void ChangeAskerUserWindow::loadWindow()
{
    resize(TipWindowStyle::WindowSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    m_textLabel = TipWindowStyle::makeTextLabel(this);
    layout->addWidget(m_textLabel, 1);
}

void ChangeAskerUserWindow::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("提示"));
    showContent();
}

void ChangeAskerUserWindow::showContent()
{
    if (!m_textLabel)
        return;
    // Names are outside text: the label shows them as plain text.
    const QString name = m_changeUser ? QString::fromStdString(m_changeUser->m_name) : QString();
    m_textLabel->setText(name + "\n" + m_userListArray.join(","));
}
