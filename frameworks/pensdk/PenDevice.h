#pragma once

#include <QSizeF>
#include <QString>

// A writing pad as the pen manager knows it: where it is attached, its model and the size of its
// writing area in pad units.
class PenDevice
{
public:
    // The model of the USB writing pad the program writes with.
    static constexpr int UsbPadModel = 1;

    PenDevice() = default;
    PenDevice(QString identifier, int modelCode, float width, float height);

    // Where the pad is attached; two reports of one pad carry the same identifier.
    const QString &identifier() const { return m_identifier; }
    int modelCode() const { return m_modelCode; }
    // The writing area: as the pad lies (width × height) when isHorizontal, the two exchanged
    // when the pad is turned a quarter.
    QSizeF size(bool isHorizontal) const;

    bool operator==(const PenDevice &other) const = default;

private:
    QString m_identifier;
    int m_modelCode = 0;
    float m_width = 0;
    float m_height = 0;
};
