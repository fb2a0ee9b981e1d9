#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>

// The teacher's collaborative browser. It keeps what it was asked to share and shows no browser
// tabs.
class CollaborativeWebView : public QWidget
{
    Q_OBJECT
public:
    explicit CollaborativeWebView(QWidget *parent = nullptr);

    void webViewStartSharing(const QString &uuid, int64_t mode);
    void removeAllWebView() {}
    QString sharedUUID() const { return m_sharedUUID; }

private:
    QString m_sharedUUID;
};
