#include "collab/CollaborativeModeWindow.h"

#include <QHBoxLayout>

CollaborativeModeWindow::CollaborativeModeWindow(const QString &nibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    setWindowTitle(QStringLiteral("协同浏览"));
    resize(320, 120);
    auto *row = new QHBoxLayout(this);
    m_interactiveButton = new QPushButton(QStringLiteral("互动模式"), this);
    m_sharingButton = new QPushButton(QStringLiteral("共享模式"), this);
    row->addWidget(m_interactiveButton);
    row->addWidget(m_sharingButton);
    for (auto [button, sharing] :
         {std::pair{m_interactiveButton.data(), false}, std::pair{m_sharingButton.data(), true}}) {
        connect(button, &QPushButton::clicked, this, [this, sharing = sharing] {
            close();
            emit modeChosen(sharing);
        });
    }
}

void CollaborativeModeWindow::showWindow()
{
    show();
    raise();
}
