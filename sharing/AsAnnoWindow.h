#pragma once

#include <QWidget>

// The annotation window over a shared screen. It keeps how many marks it holds; removing them all
// clears its drawing.
class AsAnnoWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AsAnnoWindow(QWidget *parent = nullptr);

    void removeAllAnno();
    int annoCount() const { return m_annoCount; }
    void addAnno() { ++m_annoCount; }

private:
    int m_annoCount = 0;
};
