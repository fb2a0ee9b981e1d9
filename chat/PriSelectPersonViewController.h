#pragma once

#include "chat/ChatDataManager.h"

#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <functional>

// The private-chat partner chooser the partner button opens in a pop-over: one row per candidate
// of the chat store's partner list, taken when the chooser is made (a snapshot: who joins or
// leaves later shows at the next opening). Selecting a row hands its candidate to the callback.
class PriSelectPersonViewController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Width = 160;
    static constexpr int RowHeight = 20;

    explicit PriSelectPersonViewController(QWidget *parent = nullptr);

    void setSelectCallBack(std::function<void(const PriUserInfoBean &)> callBack)
    {
        m_selectCallBack = std::move(callBack);
    }
    const QList<PriUserInfoBean> &userList() const { return m_userList; }
    QListWidget *tableView() const { return m_tableView; }

    // The chooser's height for n candidates: 80 below 4, 20 per row from 4 to 10, 200 above.
    static int heightForCount(qsizetype count);

private:
    void viewDidLoad();
    void cellDidSelect();

    QList<PriUserInfoBean> m_userList;
    QPointer<QListWidget> m_tableView;
    std::function<void(const PriUserInfoBean &)> m_selectCallBack;
};
