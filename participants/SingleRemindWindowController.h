#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

#include <cstdint>
#include <functional>

// One entry of the single-choice dialog: the choice mark and the entry's text; a click anywhere on
// it chooses it.
class SingleRemindCellView : public QWidget
{
    Q_OBJECT
public:
    explicit SingleRemindCellView(QWidget *parent = nullptr);

    QAbstractButton *selectButton() const { return m_selectButton; }
    QLabel *nameLabel() const { return m_nameLabel; }
    void setName(const QString &name);
    // The mark "单选4" when chosen, "单选3" when not.
    void setSelectState(bool selected);
    bool selectState() const { return m_selected; }
    void setSelectCallBack(std::function<void()> callBack)
    {
        m_selectCallBack = std::move(callBack);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<CustomButton> m_selectButton;
    QPointer<QLabel> m_nameLabel;
    bool m_selected = false;
    std::function<void()> m_selectCallBack;
};

// A single-choice dialog listing seat entries two per row; its confirm button is enabled once an
// entry is chosen and has no action of its own. The dialog fills itself with four placeholder
// entries.
class SingleRemindWindowController : public WindowController
{
    Q_OBJECT
public:
    explicit SingleRemindWindowController(const QString &windowNibName
                                          = "SingleRemindWindowController",
                                          QWidget *parent = nullptr);

    const QStringList &userSeatList() const { return m_userSeatList; }
    // Replaces the entries (none chosen afterwards).
    void setUserSeatList(const QStringList &entries);
    int64_t selectedIndex() const { return m_selectedIndex; }
    QTableWidget *userTableView() const { return m_userTableView; }
    CustomButton *sureButton() const { return m_sureButton; }
    // The cell of an entry; null when the entry is not shown.
    SingleRemindCellView *cellOf(int index) const;

    void updateSureButtonState();
    void sureButtonClick() {}

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void reloadData();

    QStringList m_userSeatList;
    int64_t m_selectedIndex = -1;
    QPointer<QLabel> m_remindLabel;
    QPointer<QTableWidget> m_userTableView;
    QPointer<CustomButton> m_sureButton;
};
