#pragma once

#include <QWidget>

// The strip of opened documents and media files under the document area. So far an empty strip;
// its pages come with the document area.
class NoteView : public QWidget
{
    Q_OBJECT
public:
    explicit NoteView(QWidget *parent = nullptr);

    void resetView() {}
    void clear() {}
    void updatePresentor() {}
};
