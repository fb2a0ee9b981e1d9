#include "documents/NoteView.h"

NoteView::NoteView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("noteView");
    setAutoFillBackground(true);
}
