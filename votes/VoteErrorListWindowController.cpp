/*
 * Builds the two widgets that tell the user about a spreadsheet import: the dialog of faults and
 * the notice of the expected format. The dialog's constructor only keeps the lines; loadWindow
 * creates the list and the button, and windowDidLoad then styles the button and fills the list.
 * That order is needed, because windowDidLoad uses both widgets. The notice is built whole in its
 * constructor.
 */
#include "votes/VoteErrorListWindowController.h"

#include "platform/Localized.h"
#include "ui/CustomButton.h"
#include "ui/TipWindowStyle.h"
#include "ui/TitleBar.h"
#include "votes/VoteWorkbook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

VoteErrorListWindowController::VoteErrorListWindowController(const QString &windowNibName,
                                                             const QStringList &errorList,
                                                             QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_errorList(errorList)
{}

void VoteErrorListWindowController::loadWindow()
{
    resize(360, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);

    m_tableView = new QListWidget(this);
    m_tableView->setObjectName("tableView");
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    // Lets a fault longer than the 360-pixel window run over several lines.
    m_tableView->setWordWrap(true);
    m_tableView->setStyleSheet("QListWidget { background: transparent; color: white; }");
    // The stretch factor hands spare height to the list.
    layout->addWidget(m_tableView, 1);

    m_sureButton = TipWindowStyle::addCentredButton(
        this, layout, QStringLiteral("sureButton"), Localized::string("确定"));
    connect(m_sureButton,
            &QAbstractButton::clicked,
            this,
            &VoteErrorListWindowController::sureButtonClick);
}

void VoteErrorListWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, QStringLiteral("提示"));
    TipWindowStyle::styleConfirmButton(m_sureButton);
    for (const QString &line : m_errorList) {
        // Giving the list as parent adds the item at the end and makes the list its owner, so
        // nothing here deletes it.
        auto *item = new QListWidgetItem(line, m_tableView);
        item->setData(Qt::UserRole, QStringLiteral("ErrorListTableCellViewId"));
    }
}

void VoteErrorListWindowController::sureButtonClick()
{
    close();
}

VoteImportInfoViewController::VoteImportInfoViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("VoteImportInfoViewController");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    m_itemLabel = new QLabel(VoteWorkbook::importFormatNotice(), this);
    m_itemLabel->setObjectName("itemLabel");
    // Plain text keeps Qt from reading any part of the notice as markup.
    m_itemLabel->setTextFormat(Qt::PlainText);
    m_itemLabel->setWordWrap(true);
    // Light words on the popover's dark colour.
    QPalette light = m_itemLabel->palette();
    // A palette belongs to its widget, so the changed copy has to be set back on the label.
    light.setColor(QPalette::WindowText, QColor(0xD8, 0xD9, 0xDC));
    m_itemLabel->setPalette(light);
    layout->addWidget(m_itemLabel);
}
