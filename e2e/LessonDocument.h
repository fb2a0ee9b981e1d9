// A document in the middle of a lesson, as its teacher brings it: a PDF of pages that each fill
// with a colour of their own, uploaded from the teacher's desk through the side bar's 文档 window
// and the file chooser, opened for the class and paged with 下一页. Which page a client shows is
// read from the colour over its room view.
#pragma once

#include "e2e/ClassFlow.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace ClassFlows {

// The pages' colours, far from the room's greys, the page's white, the test pattern and the ink.
inline const QList<QColor> DocumentPages{QColor(0xC8, 0x50, 0xC8), QColor(0x50, 0xB4, 0x3C)};

// Writes a PDF of one page per colour at path; whether it was written.
inline bool writeColouredPdf(const QString &path, const QList<QColor> &colours)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (qsizetype i = 0; i < colours.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, writer.width(), writer.height()), colours[i]);
    }
    return painter.end();
}

class LessonDocumentFlow : public ClassFlow
{
protected:
    // The page (0 the first) the client's room view shows by its colour, or -1 for none.
    int shownPage(ClientProcess &client)
    {
        const QRect view = roomView(client);
        if (view.isEmpty())
            return -1;
        const QImage image = client.screen().grab(view);
        for (qsizetype i = 0; i < DocumentPages.size(); ++i) {
            if (ScreenReading::countNear(image, DocumentPages[i], 16)
                > view.width() * view.height() / 6)
                return int(i);
        }
        return -1;
    }

    // The presenting teacher uploads the coloured PDF with the 文档 window's 上传文档, the file
    // chooser (the path typed into its name field) and the transcoding choice's 确定, publishes
    // it with 发布, closes the 文档 window once the document shows and pages on with 下一页:
    // every client then shows the second page.
    void openAndPageDocument()
    {
        const QString path = m_folder.path() + "/lesson.pdf";
        ASSERT_TRUE(writeColouredPdf(path, DocumentPages));
        ASSERT_TRUE(pressButton(teacher(), QStringLiteral("文档")))
            << "no 文档 button on the teacher's side bar";
        ASSERT_TRUE(tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("上传文档")))
            << "the 文档 window shows no 上传文档";
        const int windowsBefore = int(teacher().smallWindows().size());
        ASSERT_TRUE(pressButton(teacher(), QStringLiteral("上传文档")));
        ASSERT_TRUE(TestWait::until([&] {
            return int(teacher().smallWindows().size()) > windowsBefore;
        })) << "上传文档 opens no file chooser";
        chooseInFileDialog(teacher(), path);
        ASSERT_FALSE(HasFatalFailure());
        // The transcoding choice, its first choice taken.
        std::optional<QRect> sure;
        ASSERT_TRUE(TestWait::until([&] {
            sure = confirmButton(teacher());
            return sure.has_value();
        })) << "the chosen PDF asks no transcoding choice";
        teacher().screen().click(sure->center());
        // Converted, the presenter publishes it to the class with its row's blue 发布 (the list's
        // row buttons are drawn in the table, not offered to a screen reader), under the bar of
        // the window that holds 上传文档.
        const std::optional<AccessibleControl> upload
            = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("上传文档"));
        ASSERT_TRUE(upload.has_value()) << "the 文档 window is gone after the transcoding choice";
        QRect list;
        for (const XScreen::Window &window : teacher().smallWindows()) {
            if (window.frame.contains(upload->centre()))
                list = window.frame.adjusted(
                    0, upload->extents.bottom() + 12 - window.frame.top(), 0, 0);
        }
        ASSERT_FALSE(list.isEmpty()) << "上传文档 lies in no window";
        // The button's picture is a blue of its own: the box of the list's bluish pixels.
        std::optional<QRect> publish;
        ASSERT_TRUE(TestWait::until(
            [&] {
                publish = boxOf(teacher().screen().grab(list), Blue, 48, 400);
                return publish.has_value();
            },
            pageDeadlineMs()))
            << "the uploaded document offers the presenter no blue 发布";
        // Published, the document gets its tab at the left end of the strip under the stage; the
        // teacher turns to it there.
        const QRect strip(
            roomView(teacher()).x(), stageRowOf(roomView(teacher())).bottom() + 1, 160, 26);
        const QImage bare = teacher().screen().grab(strip);
        teacher().screen().click(publish->translated(list.topLeft()).center());
        ASSERT_TRUE(TestWait::until([&] {
            return ScreenReading::changedShare(bare, teacher().screen().grab(strip)) > 0.02;
        })) << "the published document has no tab on the teacher's strip";
        teacher().screen().click(QPoint(strip.left() + 40, strip.center().y()));
        ASSERT_TRUE(TestWait::until([&] { return shownPage(teacher()) == 0; }, pageDeadlineMs()))
            << "the published document's first page does not show on the teacher's room";
        // The 文档 window closes with its side bar button.
        ASSERT_TRUE(pressButton(teacher(), QStringLiteral("文档")));
        ASSERT_TRUE(pressButton(teacher(), QStringLiteral("下一页")))
            << "no 下一页 on the teacher's page";
        for (const auto &client : m_clients) {
            ASSERT_TRUE(TestWait::until([&] { return shownPage(*client) == 1; }, pageDeadlineMs()))
                << client->name().toStdString() << ": does not show the document's second page";
        }
    }

    // Uploading and converting a document takes many seconds on a busy machine.
    static int pageDeadlineMs() { return 3 * TestWait::deadlineMs(); }
};

} // namespace ClassFlows
