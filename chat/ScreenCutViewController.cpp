/*
 * Lays out two rows, each a mark and a titled button, and reports a click to the callback as one
 * of the two choices. Both buttons end in the same method, which moves the mark first and then
 * calls back. The width follows the localized titles, so the rows are built, measured and resized
 * in that order.
 */
#include "chat/ScreenCutViewController.h"

#include "platform/Localized.h"
#include "ui/CustomButton.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr int Width = 150;
constexpr int RowHeight = 30;
constexpr int MarkSize = 6;
// What a left-aligned button title needs beside its text: its insets and a pixel to spare.
constexpr int TitleRoom = 12;

} // namespace

ScreenCutViewController::ScreenCutViewController(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(Width, 2 * RowHeight + 10);
    // Fills the members passed by reference and centres the mark in its row: for y = 5 the mark's
    // top is 5 + (30 - 6) / 2 = 17.
    const auto makeRow
        = [this](
              int y, const QString &title, QPointer<CustomButton> &button, QPointer<QLabel> &mark) {
              mark = new QLabel(this);
              mark->setGeometry(10, y + (RowHeight - MarkSize) / 2, MarkSize, MarkSize);
              button = new CustomButton(QRect(24, y, Width - 30, RowHeight), this);
              button->setTitle(title, Qt::white, 13, Qt::AlignLeft | Qt::AlignVCenter);
          };
    makeRow(5, Localized::string("cut.show.windows"), m_cutShowButton, m_showLogo);
    makeRow(5 + RowHeight, Localized::string("cut.hide.windows"), m_cutHideButton, m_hideLogo);
    // As wide as the longer choice needs, its title's insets included, so no character is cut.
    int widest = Width - 30;
    // Must run after makeRow has set the titles it measures; the start value of 120 keeps short
    // titles from narrowing the row.
    for (CustomButton *button : {m_cutShowButton.data(), m_cutHideButton.data()})
        widest
            = std::max(widest, button->fontMetrics().horizontalAdvance(button->text()) + TitleRoom);
    // With short titles this is 24 + 120 + 6 = 150, the width set at the start.
    setFixedSize(24 + widest + 6, 2 * RowHeight + 10);
    for (CustomButton *button : {m_cutShowButton.data(), m_cutHideButton.data()})
        button->resize(widest, RowHeight);
    connect(m_cutShowButton, &QAbstractButton::clicked, this, [this] { cutShowButtonClick(); });
    connect(m_cutHideButton, &QAbstractButton::clicked, this, [this] { cutHideButtonClick(); });
    viewDidLoad();
}

void ScreenCutViewController::viewDidLoad()
{
    for (CustomButton *button : {m_cutShowButton.data(), m_cutHideButton.data()}) {
        button->setBorderWidth(0);
        button->updateLayer();
    }
    // The marks are small rounded dots.
    for (QLabel *mark : {m_showLogo.data(), m_hideLogo.data()})
        mark->setStyleSheet(QStringLiteral("background-color: #2F9AFF; border-radius: 2px;"));
    // Showing windows is marked from the start, without a call to the callback.
    m_showLogo->show();
    m_hideLogo->hide();
}

void ScreenCutViewController::choose(bool showing)
{
    m_showLogo->setVisible(showing);
    m_hideLogo->setVisible(!showing);
    if (m_selectCallBack)
        m_selectCallBack(showing ? CutShowingWindows : CutHidingWindows);
}

void ScreenCutViewController::cutShowButtonClick()
{
    choose(true);
}

void ScreenCutViewController::cutHideButtonClick()
{
    choose(false);
}
