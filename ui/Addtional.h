#pragma once

class QAbstractScrollArea;

// Extension of every scroll view.
namespace Addtional {

// Brings the top of the document into view.
void scrollToTop(QAbstractScrollArea *scrollView);

} // namespace Addtional
