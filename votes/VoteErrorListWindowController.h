#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QListWidget>
#include <QPointer>
#include <QStringList>

class QLabel;

// The import's error list: a dialog titled "提示" with one line per faulty question
// ("第%@题：%@", in the order of the question numbers) and a confirm button that closes it.
class VoteErrorListWindowController : public WindowController
{
    Q_OBJECT
public:
    VoteErrorListWindowController(const QString &windowNibName,
                                  const QStringList &errorList,
                                  QWidget *parent = nullptr);

    const QStringList &errorList() const { return m_errorList; }
    QListWidget *tableView() const { return m_tableView; }
    CustomButton *sureButton() const { return m_sureButton; }
    int numberOfRowsInTableView() const { return int(m_errorList.size()); }

    void sureButtonClick();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    QStringList m_errorList;
    QPointer<QListWidget> m_tableView;
    QPointer<CustomButton> m_sureButton;
};

// The notice of the sheet format the paper list shows beside its import button.
class VoteImportInfoViewController : public QWidget
{
public:
    explicit VoteImportInfoViewController(QWidget *parent = nullptr);
    QLabel *itemLabel() const { return m_itemLabel; }

private:
    QLabel *m_itemLabel = nullptr;
};
