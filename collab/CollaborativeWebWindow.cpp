#include "collab/CollaborativeWebWindow.h"

#include <QVBoxLayout>

CollaborativeWebWindow::CollaborativeWebWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName("CollaborativeWebWindow");
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_collaborativeWebView = new CollaborativeWebView(this);
    layout->addWidget(m_collaborativeWebView);
}

void CollaborativeWebWindow::showWebViewAndTitle(bool /*show*/)
{
    m_collaborativeWebView->show();
}
