#pragma once

#include <QWidget>

// The strip of opened documents and media files under the document area: an empty strip.
class NoteView : public QWidget
{
    Q_OBJECT
public:
    explicit NoteView(QWidget *parent = nullptr);

    void resetView() {}
    void clear() {}
    void updatePresentor() {}
};
