#pragma once

#include <QColor>

#include <cstdint>

// The tool codes of the annotation window: what a mouse action over the shared screen does.
namespace AsAnnoCode {
constexpr int64_t Off = -1; // the window lets every mouse event through
constexpr int64_t Pointer = 0;
constexpr int64_t Pen = 1;
constexpr int64_t Line = 2;
constexpr int64_t DashedLine = 3;
constexpr int64_t Highlighter = 4;
constexpr int64_t ArrowLine = 5;
constexpr int64_t Rectangle = 6;
constexpr int64_t Ellipse = 7;
constexpr int64_t Text = 8;
constexpr int64_t Eraser = 9;
} // namespace AsAnnoCode

// What the annotation tool bar drives: the annotation window over the shared screen, or a
// recording stand-in in tests.
class AsAnnoTarget
{
public:
    virtual ~AsAnnoTarget() = default;
    virtual void changeCursorStatus(int64_t code) = 0;
    virtual void changeAnnoColor(const QColor &color, double lineWidth) = 0;
    virtual void changeAnnoColor(const QColor &color) = 0;
    virtual void changeFontSize(double size) = 0;
    virtual void removeAllAnno() = 0;
};
