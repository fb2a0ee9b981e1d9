/*
 * Shows one message in a small window that stays on top. The button only hides the window, so the
 * same one can be given a new text with setTipsLabelString and brought back with showWindow.
 */
#include "collab/CollaborativeTipsWindow.h"

#include "collab/CollaborativeDialogStyle.h"
#include "ui/TitleBar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CollaborativeTipsWindow::CollaborativeTipsWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("CollaborativeTipsWindow");
    resize(360, 160);
    m_tipsLabel = new QLabel(this);
    m_tipsLabel->setObjectName("tipsLabel");
    // Plain text shows a message with markup characters literally instead of rendering it.
    m_tipsLabel->setTextFormat(Qt::PlainText);
    m_tipsLabel->setWordWrap(true);
    m_tipsLabel->setAlignment(Qt::AlignCenter);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName("configureBtn");
    CollaborativeDialogStyle::styleButton(ok, "2F9AFF");
    connect(ok, &QAbstractButton::clicked, this, &QWidget::hide);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tipsLabel, 1);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("提示"));
}

void CollaborativeTipsWindow::setTipsLabelString(const QString &text)
{
    m_tipsLabel->setText(text);
}

void CollaborativeTipsWindow::showWindow()
{
    // show does nothing for a window already visible behind others, hence the two calls after it.
    show();
    raise();
    activateWindow();
}
