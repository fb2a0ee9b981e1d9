#pragma once

#include "sharing/AreaAsGeometry.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QPushButton;

// The frame around a shared screen area, and under it the small tool panel (selectSizeWindow)
// that chooses the frame's kind (two fixed sizes or a custom size, in a menu) and its aspect
// (4:3 or 16:9). The frame is dragged by its border and, in the custom kind, resized by its
// corners; only the border takes the mouse, the area inside stays usable. Every move, resize or
// choice reports the shared area, with the kind and aspect, at once.
class AreaAsWindow : public QWidget
{
    Q_OBJECT
public:
    // kind, aspect, and the area inside the frame in screen coordinates, origin at the bottom left.
    using SelectAreaKindCallBack = std::function<void(int64_t, int64_t, const QRectF &)>;

    // screen: the main screen's size; the primary screen's when empty.
    explicit AreaAsWindow(QWidget *parent = nullptr, QSizeF screen = QSizeF());
    ~AreaAsWindow() override;

    QWidget *selectSizeWindow() const { return m_selectSizeWindow; }
    void setSelectSizeWindow(QWidget *window) { m_selectSizeWindow = window; }
    QPushButton *areaTypeButton() const { return m_areaTypeButton; }
    QPushButton *smoothButton() const { return m_smoothButton; }
    QPushButton *HDButton() const { return m_HDButton; }
    QMenu *kindMenu() const { return m_kindMenu; }

    // Restores an earlier area: its place, kind and aspect. An empty rectangle changes nothing.
    void resetAreaAsParams(const QRectF &rect, int64_t areaType, int64_t scaleTag);
    void setSelectAreaKindCallBack(SelectAreaKindCallBack callBack);
    // Places the tool panel under the frame and reports the area.
    void asAreaFinish();
    // The kind menu's items carry the kind; the aspect buttons 1 and 2, the kind button 0.
    void selectAreaKind(int64_t kind);
    void selectScaleNum(int64_t tag);
    void resetAreaWindowFrame();
    void resetFrameOnChangeScaleParam();

    int64_t kindTag() const { return m_kindTag; }
    int64_t scaleTag() const { return m_scaleTag; }
    bool canScale() const { return m_canScale; }
    // The frame, screen coordinates with the origin at the bottom left.
    QRectF areaRect() const { return m_areaRect; }
    QRectF frameRect() const { return m_frame; }
    // The frame's mouse handling, with screen points (origin at the bottom left).
    void pressAt(QPointF point);
    void dragTo(QPointF point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setFrame(const QRectF &frame);
    void markAspectButton(int64_t tag);
    QPointF bottomLeftPoint(const QPointF &global) const;
    void continueMovingAtPoint(QPointF point);
    void resizeViewAtPoint(QPointF point);

    QSizeF m_screen;
    QPointer<QWidget> m_selectSizeWindow;
    QPushButton *m_areaTypeButton = nullptr;
    QPushButton *m_smoothButton = nullptr;
    QPushButton *m_HDButton = nullptr;
    QMenu *m_kindMenu = nullptr;
    SelectAreaKindCallBack m_selectAreaKindCallBack;

    int64_t m_kindTag = AreaAsGeometry::Smooth;
    int64_t m_scaleTag = AreaAsGeometry::Aspect4x3;
    QRectF m_areaRect;
    QRectF m_frame;

    // The frame's mouse state.
    QPointF m_lastLocation;
    QRectF m_selectRect;
    AreaAsGeometry::Touch m_touch;
    bool m_isScale = false;
    int64_t m_selectTag = AreaAsGeometry::Aspect4x3;
    bool m_canScale = false;
};
