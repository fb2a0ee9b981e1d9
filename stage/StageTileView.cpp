#include "stage/StageTileView.h"

StageTileView::StageTileView(const QString &identifier, QWidget *parent)
    : QWidget(parent)
    , m_identifier(identifier)
{
    m_offlineLabel = new QLabel(this);
    m_offlineLabel->setObjectName("offlineLabel");
    m_offlineLabel->setTextFormat(Qt::PlainText);
    m_offlineLabel->setText(QStringLiteral("离线"));
    m_offlineLabel->hide();
}
