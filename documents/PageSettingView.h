#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTableWidget;

// A small drop-down list of the document area for choosing a page number or a zoom item. It shows
// one row per item (six blanks before it), marks the row of the current choice with a picture,
// lights the row under the pointer, and reports a choice through one of two callbacks: a zoom
// choice with the item's localised title ("doc.scale.size<row + 1>") and its row, a page choice
// with its row. Which view presents it is its host's business. Main thread only.
class PageSettingView : public QWidget
{
    Q_OBJECT
public:
    // Rows up to this many make the list 12 points a row plus 20; more make it MaxTableHeight.
    static constexpr int MaxRowsShown = 11;
    static constexpr int RowHeight = 12;
    static constexpr int TableMargin = 20;
    static constexpr int MaxTableHeight = 264;

    using ScaleCallBack = std::function<void(const QString &title, int64_t row)>;
    using PageCallBack = std::function<void(int64_t row)>;

    explicit PageSettingView(QWidget *parent = nullptr);

    // The list's height for a count of items.
    static int tableHeight(int count);

    // Sizes the list to its items and shows them again; the owner calls it after setArray().
    void reloadTableViewData();
    // The pointer at a place in the list's coordinates: the row under it lights up.
    void mouseMoved(const QPoint &inTable);

    QTableWidget *selectTable() const { return m_selectTable; }
    const QStringList &array() const { return m_array; }
    void setArray(const QStringList &array) { m_array = array; }
    int32_t selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int32_t index) { m_selectIndex = index; }
    int32_t selectNum() const { return m_selectNum; }
    void setSelectNum(int32_t row) { m_selectNum = row; }
    bool scaleSelect() const { return m_scaleSelect; }
    void setScaleSelect(bool scale) { m_scaleSelect = scale; }
    void setSelectPageScaleItemCallBack(ScaleCallBack callBack)
    {
        m_scaleCallBack = std::move(callBack);
    }
    void setSelectPageNumCallBack(PageCallBack callBack) { m_pageCallBack = std::move(callBack); }
    // How often the list has shown its rows again.
    int reloads() const { return m_reloads; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadData();
    QWidget *makeCell(int row) const;
    void tableViewSelectionDidChange();

    QTableWidget *m_selectTable = nullptr;
    QStringList m_array;
    int32_t m_selectIndex = -1;
    int32_t m_selectNum = 0;
    bool m_scaleSelect = false;
    ScaleCallBack m_scaleCallBack;
    PageCallBack m_pageCallBack;
    int m_reloads = 0;
};
