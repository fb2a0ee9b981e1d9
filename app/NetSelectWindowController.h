#pragma once

#include "app/IDCData.h"
#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <string>

// The data-centre dialog "优选网络": the library's lines with a radio mark on the current one.
// Pressing a row's mark moves the mark; confirming hands the marked line to the library and
// closes; closing any other way applies nothing. The list is read once, when the dialog is made.
class NetSelectWindowController : public WindowController
{
    Q_OBJECT
public:
    explicit NetSelectWindowController(const QString &windowNibName = "NetSelectWindowController",
                                       QWidget *parent = nullptr);

    // Reads the lines and the current one from the library, and shows them.
    void getIDCList();
    const QList<IDCData> &idcArray() const { return m_idcArray; }
    const std::string &idcId() const { return m_idcId; }
    const std::string &currectIdcId() const { return m_currectIdcId; }
    int index() const { return m_index; }

    QTableWidget *tableView();
    CustomButton *confirmButton();
    // The row's radio mark, and the picture name it shows.
    QPushButton *radioButtonAt(int row) const;
    QString radioImageAt(int row) const;

    // The radio mark of a row was pressed.
    void selectIdc(int row);
    void confirmButtonClick();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void reloadData();

    QList<IDCData> m_idcArray;
    std::string m_idcId;
    std::string m_currectIdcId;
    int m_index = 0;
    QPointer<QTableWidget> m_tableView;
    QPointer<CustomButton> m_confirmButton;
};
