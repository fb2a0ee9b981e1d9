#pragma once

#include <QWidget>

// The room window while the room itself is not there yet: 16:9 under the title strip.
class ShellWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ShellWindow(QWidget *parent = nullptr);
};
