#pragma once

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cstdint>

// The collaborative browser's title bar over the room view; shown while collaborative browsing
// runs. It keeps the mode, the current tab and the tab buttons; it holds no browser.
class CollaborativeTitleView : public QWidget
{
    Q_OBJECT
public:
    explicit CollaborativeTitleView(QWidget *parent = nullptr);

    QPushButton *switchModeBtn() const { return m_switchModeBtn; }
    // 1 interactive, 2 sharing.
    int64_t mode() const { return m_mode; }
    void setMode(int64_t mode) { m_mode = mode; }
    QString currentUUID() const { return m_currentUUID; }
    void setCurrentUUID(const QString &uuid) { m_currentUUID = uuid; }
    QList<QWidget *> &btnViewArray() { return m_btnViewArray; }

private:
    QPointer<QPushButton> m_switchModeBtn;
    int64_t m_mode = 0;
    QString m_currentUUID;
    QList<QWidget *> m_btnViewArray;
};
