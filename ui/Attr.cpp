/*
 * Recolours all the text of a view in two passes over its document: the first records the position
 * and length of each fragment, the second selects each recorded range with one cursor and rewrites
 * its character format. Only formats change, so the recorded positions stay valid throughout.
 */
#include "ui/Attr.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <utility>
#include <vector>

namespace Attr {

void changeTextColor(QTextEdit *view, const QColor &color)
{
    if (!view)
        return;
    QTextDocument *document = view->document();

    // Collect the runs first: changing formats while walking them merges fragments underneath.
    std::vector<std::pair<int, int>> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                runs.emplace_back(fragment.position(), fragment.length());
        }
    }

    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const auto &[position, length] : runs) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        // The existing format is the starting point because setCharFormat replaces the whole
        // format: font, links and the like would be lost with a fresh one.
        QTextCharFormat format = cursor.charFormat();
        format.clearForeground();
        format.clearBackground();
        format.setForeground(color);
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
}

} // namespace Attr
