#pragma once

#include <QWidget>

#include <cstdint>

// A sound level as a row of 22 bars with 4-point gaps, lit from the left (DeviceCheckRules::
// litBars). Keeps no level: the last update wins. Main thread only; an owner hearing levels on
// another thread posts the value here.
class LevelMeterView : public QWidget
{
    Q_OBJECT
public:
    explicit LevelMeterView(QWidget *parent = nullptr);

    void updateLevel(uint16_t level);
    int litCount() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_lit = 0;
};
