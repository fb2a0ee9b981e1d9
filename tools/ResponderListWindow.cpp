#include "tools/ResponderListWindow.h"

#include "bridge/RoomManager.h"
#include "platform/Localized.h"
#include "tools/MedalView.h"
#include "ui/Toast.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QVBoxLayout>

#include <xlsxwriter.h>

namespace {

QString dropMark()
{
    return QStringLiteral("(%1)").arg(Localized::string(QStringLiteral("duvrelum.user.drop")));
}

} // namespace

ResponderListWindow::ResponderListWindow(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(360, 420), parent)
{
    setWindowTitle(Localized::string("toolbar.responder.responderR")
                   + Localized::string("toolbar.responder.list"));
    auto *layout = new QVBoxLayout(this);
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName("summaryLabel");
    layout->addWidget(m_summaryLabel);
    m_tableview = new QTableWidget(0, 3, this);
    m_tableview->setObjectName("tableview");
    m_tableview->horizontalHeader()->hide();
    m_tableview->verticalHeader()->hide();
    m_tableview->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tableview, 1);
    m_exportBtn = new QPushButton(Localized::string("toolbar.responder.export"), this);
    m_exportBtn->setObjectName("exportBtn");
    layout->addWidget(m_exportBtn);
}

void ResponderListWindow::exportButtonClick(const QString &defaultName)
{
    auto *dialog = new QFileDialog(this, Localized::string("file.save"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("*.xlsx"));
    dialog->setLabelText(QFileDialog::FileName, Localized::string("file.save.as"));
    dialog->setLabelText(QFileDialog::Accept, Localized::string("file.save"));
    dialog->selectFile(defaultName);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        exportUserList(path);
    });
    dialog->open();
}

void ResponderListWindow::setArray(const QStringList &listArray,
                                   const QStringList &timeArray,
                                   const QStringList &nameArray)
{
    m_listArray = listArray;
    m_timeArray = timeArray;
    m_nameArray = nameArray;
    m_summaryLabel->setText(
        QStringLiteral("%1%2%3").arg(Localized::string("toolbar.responder.tips1"),
                                     QString::number(listArray.size()),
                                     Localized::string("toolbar.responder.tips2")));
    m_tableview->setRowCount(int(listArray.size()));
    for (int row = 0; row < listArray.size(); ++row) {
        const UserInfo *user
            = RoomManager::shareRoomManager()->getUserFromId(listArray[row].toLongLong());
        QString name;
        if (user) {
            const QString full = QString::fromStdString(user->m_name);
            const QString cut = MedalView::VxSubstringToIndex(10, full);
            name = cut == full ? full : cut + QStringLiteral("...");
        } else {
            const QString recorded = nameArray.value(row).section('(', 0, 0);
            const QString cut = MedalView::VxSubstringToIndex(10, recorded);
            name = (cut == recorded ? recorded : cut + QStringLiteral("...")) + dropMark();
        }
        // Items hold plain text: names never show as markup.
        m_tableview->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        m_tableview->setItem(row, 1, new QTableWidgetItem(name));
        m_tableview->setItem(
            row, 2, new QTableWidgetItem(timeArray.value(row) + Localized::string("sec.title")));
    }
}

QList<ResponderListWindow::Row> ResponderListWindow::workbookRows() const
{
    QList<Row> rows{{Localized::string("toolbar.responder.account"),
                     Localized::string("toolbar.responder.time")}};
    const QString mark = dropMark();
    for (int i = 0; i < m_nameArray.size(); ++i)
        rows.append({QString(m_nameArray[i]).remove(mark), m_timeArray.value(i)});
    return rows;
}

QString
ResponderListWindow::defaultFileName(const QString &className, int64_t turn, const QDate &date)
{
    QString name = QStringLiteral("%1%2%3_%4.xlsx")
                       .arg(className,
                            Localized::string("toolbar.responder.suresult"),
                            QString::number(turn),
                            date.toString("yyyyMMdd"));
    for (QChar &c : name)
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            c = '_';
    return name;
}

bool ResponderListWindow::writeWorkbook(const QString &path, const QList<Row> &rows)
{
    const QByteArray file = path.toUtf8();
    lxw_workbook *workbook = workbook_new(file.constData());
    if (!workbook)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    for (int k = 0; k < rows.size(); ++k) {
        worksheet_write_string(sheet, k, 0, rows[k].first.toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, k, 1, rows[k].second.toUtf8().constData(), nullptr);
    }
    worksheet_set_column(sheet, 0, 0, 17.0, nullptr);
    return workbook_close(workbook) == LXW_NO_ERROR;
}

bool ResponderListWindow::exportUserList(const QString &path)
{
    const bool written = writeWorkbook(path, workbookRows());
    if (!written)
        Toast::shared()->showText(Localized::string("toolbar.responder.exportfailed"), this);
    return written;
}
