/*
 * Checks three helpers that change a Qt widget handed to them: one recolours a button's title, one
 * gives a text edit a single text colour, one scrolls to the top. Each test first brings the
 * widget into a state where a missing effect would show, then reads the result back through Qt,
 * including what has to stay as it was.
 */
#include "ui/Addtional.h"
#include "ui/Attr.h"
#include "ui/VxButton.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

TEST(VxButtonTest, RecolorsTheTitleAndKeepsItsFont)
{
    QPushButton button("确定");
    // Size and weight are changed from the default, so a helper that reset the font while
    // recolouring would be caught.
    QFont font = button.font();
    font.setPixelSize(17);
    font.setBold(true);
    button.setFont(font);
    VxButton::setTitleColor(&button, QColor("#2F9AFF"));
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor("#2F9AFF"));
    EXPECT_EQ(button.font(), font);
    EXPECT_EQ(button.text(), "确定");
}

TEST(AttrTest, GivesEveryRunOneColourAndNoHighlightInOneEdit)
{
    QTextEdit view;
    view.setHtml("<span style='color:red'>red </span><span style='color:green; "
                 "background-color:yellow'>marked</span> plain<br>second line");

    Attr::changeTextColor(&view, Qt::blue);

    int fragments = 0;
    // Qt keeps character formats per fragment, so walking the fragments of each block reaches all
    // the runs of the text.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            EXPECT_EQ(format.foreground().color(), QColor(Qt::blue))
                << it.fragment().text().toStdString();
            EXPECT_FALSE(format.hasProperty(QTextFormat::BackgroundBrush));
            ++fragments;
        }
    }
    // Runs may merge into one fragment once their formats match, so the exact number is left open.
    // At least one shows that the loop checked something.
    EXPECT_GE(fragments, 1);
    EXPECT_EQ(view.toPlainText(), "red marked plain\nsecond line");
    // One edit: a single undo brings every colour and the highlight back.
    view.document()->undo();
    bool highlighted = false;
    bool red = false;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            highlighted |= format.hasProperty(QTextFormat::BackgroundBrush);
            red |= format.foreground().color() == QColor(Qt::red);
        }
    }
    EXPECT_TRUE(highlighted);
    EXPECT_TRUE(red);
}

// Both widgets start at the bottom, as a fresh one is already at 0 and would pass without any
// scrolling.
TEST(AddtionalTest, ScrollsTheDocumentToItsTop)
{
    QScrollArea area;
    area.resize(200, 100);
    auto *document = new QWidget;
    document->resize(180, 1000);
    area.setWidget(document);
    area.show();
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    ASSERT_GT(area.verticalScrollBar()->value(), 0);

    Addtional::scrollToTop(&area);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    // Checks the content as well as the bar: the document's top edge must lie on the viewport's.
    EXPECT_EQ(document->mapTo(&area, QPoint(0, 0)).y(), area.viewport()->y());

    QTextEdit text;
    text.resize(200, 80);
    text.setPlainText(QString("line\n").repeated(200));
    text.show();
    text.verticalScrollBar()->setValue(text.verticalScrollBar()->maximum());
    Addtional::scrollToTop(&text);
    EXPECT_EQ(text.verticalScrollBar()->value(), 0);
    // The line drawn at the top must be the first block of the text.
    EXPECT_EQ(text.cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
}
