#include "collab/CollaborativeWebView.h"

CollaborativeWebView::CollaborativeWebView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("collaborativeWebView");
    hide();
}

void CollaborativeWebView::webViewStartSharing(const QString &uuid, int64_t /*mode*/)
{
    m_sharedUUID = uuid;
}
