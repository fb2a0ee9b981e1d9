#pragma once

#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

// The drop-down under the recording button while a recording runs or is paused: two rows, the
// first pauses or resumes (its title says which), the second stops.
class RecordPauseEndViewController : public QWidget
{
    Q_OBJECT
public:
    explicit RecordPauseEndViewController(const QString &nibName = "RecordPauseEndViewController",
                                          QWidget *parent = nullptr);

    // Called with false for the first row, true for the stop row.
    using Result = std::function<void(bool)>;
    const Result &result() const { return m_result; }
    void setResult(Result result) { m_result = std::move(result); }

    // The first row's title.
    void setButtonArrayData(const QString &title);
    const QStringList &buttonArray() const { return m_buttonArray; }
    QListWidget *tableView() const { return m_tableView; }

private:
    void reloadData();
    // Only a click on one of this table's own rows acts: a selection change that leaves no row
    // selected must not be taken for the stop row.
    void didSelectCell(const QModelIndex &index);

    Result m_result;
    QStringList m_buttonArray;
    QPointer<QListWidget> m_tableView;
};
