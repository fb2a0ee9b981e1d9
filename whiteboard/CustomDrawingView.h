#pragma once

#include "notestore/NoteInfo.h"
#include "notestore/VXAnnoBase.h"
#include "whiteboard/AdjustTextView.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/DrawingInput.h"
#include "whiteboard/DrawingTools.h"

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DocDrawingViewHost;
class FreePenView;
class QLabel;

// A drawing view over a document or whiteboard page that draws every annotation with a drawing
// tool and paints finished annotations once into a cached image. The view shows the cache, then
// the tool being drawn over it; a repaint replays the filed tools into a fresh cache. Mouse input
// becomes the library's annotation records, handed to the host and stored in the page.
//
// View coordinates are bottom-left based (y upwards). Tools draw in them, except text tools,
// which draw in the page's top-down orientation; the painter is flipped accordingly, and mouse
// events are flipped once at the widget's edge.
class CustomDrawingView : public QWidget
{
    Q_OBJECT
public:
    using ToolPtr = std::shared_ptr<VornDrawingTool>;
    // The tool array: annotation id as text → the tool that draws it, in filing order.
    using ToolArray = std::vector<std::pair<QString, ToolPtr>>;

    explicit CustomDrawingView(const QRect &frame, QWidget *parent = nullptr);
    ~CustomDrawingView() override;

    // --- settings -------------------------------------------------------------------------------
    int32_t selectTag() const { return m_selectTag; }
    uint32_t colorData() const { return m_colorData; }
    void setColorData(uint32_t color) { m_colorData = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    int32_t fontSize() const { return m_fontSize; }
    void setFontSize(int32_t size) { m_fontSize = size; }
    float m_scale() const { return m_scaleValue; }
    void setM_scale(float scale) { m_scaleValue = scale > 0 ? scale : 1.0f; }
    int64_t annoId() const { return m_annoId; }
    void setAnnoId(int64_t id) { m_annoId = id; }
    bool enableDraw() const { return m_enableDraw; }
    void setEnableDraw(bool enable) { m_enableDraw = enable; }
    bool isClean() const { return m_isClean; }
    void setIsClean(bool clean) { m_isClean = clean; }
    int32_t pointTouchState() const { return m_pointTouchState; }
    void setPointTouchState(int32_t state) { m_pointTouchState = state; }
    const NoteInfoPtr &noteInfo() const { return m_noteInfo; }
    void setNoteInfo(const NoteInfoPtr &info) { m_noteInfo = info; }
    const NotePagePtr &currentPage() const { return m_currentPage; }
    void setCurrentPage(const NotePagePtr &page) { m_currentPage = page; }
    // Receives finished records and page-turn keys; called whenever it is set.
    DocDrawingViewHost *drawingDelegate() const { return m_host; }
    void setDrawingDelegate(DocDrawingViewHost *host) { m_host = host; }
    const QString &systemVersion() const { return m_systemVersion; }
    void setSystemVersion(const QString &version) { m_systemVersion = version; }

    // --- state read by tests and the host ---------------------------------------------------------
    const QImage &cacheImage() const { return m_cacheImage; }
    const ToolArray &toolDic() const { return m_toolDic; }
    const std::optional<ToolArray> &tempToolDic() const { return m_tempToolDic; }
    const ToolPtr &currentTool() const { return m_currentTool; }
    void setCurrentTool(ToolPtr tool) { m_currentTool = std::move(tool); }
    const ToolPtr &initiativeTool() const { return m_initiativeTool; }
    bool hasTrackingArea() const { return hasMouseTracking(); }
    const QHash<QString, QPointF> &lastPointDic() const { return m_lastPointDic; }
    QPointF lastPoint() const { return m_lastPoint; }
    int64_t pointCount() const { return m_pointCount; }
    AnooPointerView *pointerView() const { return m_pointerView; }
    QLabel *penImageView() const { return m_penImageView; }
    AdjustTextView *adjustView() const { return m_textBox.adjustView(); }
    MyTextView *inputView() const { return m_textBox.inputView(); }
    const QCursor &currentCursor() const { return m_currentCursor; }
    bool cursorWasSet() const { return m_cursorSet; }
    int64_t tempPointsCount() const { return m_tempPointsCount; }
    QPointF downPoint() const { return m_downPoint; }
    const std::shared_ptr<RtAnnoFreepenF> &pointFAnnobase() const { return m_pointFAnnobase; }
    const std::shared_ptr<RtAnnoPointerF> &annofPointer() const { return m_annofPointer; }
    // The grabbed picture's record while the library's list still holds it.
    RtAnnoPicF *annoPic() const;

    // The picture grab zones; one is set from the press that grabs a picture to the release.
    struct GrabZones
    {
        bool content = false;
        bool leftT = false;
        bool leftB = false;
        bool rightT = false;
        bool rightB = false;
        bool any() const { return content || leftT || leftB || rightT || rightB; }
    };
    const GrabZones &grabZones() const { return m_zones; }

    // --- tool array -------------------------------------------------------------------------------
    void resetToolArray(const QString &key, ToolPtr tool);
    void removeToolArray(const QString &key);
    ToolPtr getToolFromToolArray(const QString &key) const;
    void resetTempToolArray(const QString &key, ToolPtr tool);
    ToolPtr getTmpToolFromToolArray(const QString &key) const;

    // --- display ----------------------------------------------------------------------------------
    void drawWithAnno(const VXAnnoPtr &anno);
    void drawLodAnno(const VXAnnoPtr &anno);
    void drawPenAnno(const VXAnnoPtr &anno, const ToolPtr &tool);
    void drawAnnoText(const VXAnnoPtr &anno);
    void drawAnnoTextF(const VXAnnoPtr &anno);
    QRectF textRectFormText(const VXAnnoText &anno) const;
    QRectF textRectFormTextF(const VXAnnoTextF &anno) const;
    void resetAnnotionTool(const NotePage &page);
    void resetDrawingAnno(const QString &mode);
    void resetMoreDrawingAnno();
    void resetLodAnnos(const NotePagePtr &page);
    void updateDrawCacheImage();
    void removeAllNote();
    void resetDrawingViewFrame();
    void removePointerView();
    void removepointerAnno();
    // Removes the pen markers of the strokes the current page stores.
    void removeFreePenView();
    QList<QPointF> getFreePenPoints(int64_t id) const;
    QList<QPointF> getFreePenFPoints(int64_t id) const { return getFreePenPoints(id); }
    static QColor GetrgbColor(uint32_t color);
    QWidget *viewWithIdentifier(const QString &identifier) const;
    // Paints the cache and the tools over it into a painter whose origin is the view's top left.
    void paintView(QPainter &painter) const;

    // --- tools and input (view coordinates, y upwards; the Qt handlers flip and call these) --------
    void changeAnnotionStatus(int32_t tag);
    ToolPtr toolWithCurrentSettings() const;
    void resetCursorRects();
    void mouseDown(QPointF p);
    void mouseDragged(QPointF p);
    void mouseUp(QPointF p);
    void mouseMoved(QPointF p);
    void postPenAnnoF(const QString &step, POINT_F point);
    void postPenAnno(const QString &step, tagPOINT point);
    template<typename Record, typename Point, typename Convert>
    void postPenStep(const QString &step,
                     Point point,
                     std::shared_ptr<Record> &current,
                     Convert convert);
    void AddLineOrRectAnnos(bool line);
    void addCircleAnnos();
    static QRectF setRectangleRect(QPointF start, QPointF end);
    RtRectF getLineRect() const;
    tagRECT getCircleRect() const;

    // --- text, pictures, erasing ----------------------------------------------------------------
    void commitText();
    void addTextAnotation();
    void clearInputView();
    QString getBreaklineString() const;
    void getCurrentAnnoRect(RtAnnoPicF *pic, const QRectF &rect, QPointF p);
    void resetGetSelectPicAnno(QPointF p);
    void continueMovingAtPoint(QPointF p);
    void deleteSelectPicture();
    void cleanOrEraserAnno(int tag);
    QColor eraserColor() const;
    static QColor highlightColor() { return QColor(135, 206, 235); }
    // The records of the current page inside the area, float ones first, in list order.
    std::vector<int64_t> collectInArea(QPointF a,
                                       QPointF b,
                                       std::vector<std::pair<int64_t, QRectF>> *boxes
                                       = nullptr) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Every record goes to any host this view has.
    static constexpr DrawingInput::HandOff HandOffRule = DrawingInput::HandOff::EveryRecord;

    QRectF viewFrame() const { return QRectF(0, 0, width(), height()); }
    QPointF intPoint(QPointF pagePoint) const;
    QPointF floatPoint(QPointF pagePoint) const;
    POINT_F pagePointF(QPointF p) const;
    tagPOINT pagePoint(QPointF p) const;
    NotePagePtr pageOfNote() const { return DrawingInput::pageOfNote(m_noteInfo); }
    RtPage *libraryPage() const;
    uint32_t libraryDocId() const { return DrawingInput::libraryDocId(m_noteInfo.get()); }
    void bake(const ToolPtr &tool);
    void paintTool(QPainter &painter, VornDrawingTool &tool) const;
    std::shared_ptr<DrawingPenTools> penToolFor(const VXAnnoFreepen &anno) const;
    void drawFreePenChunk(const VXAnnoPtr &anno);
    ToolPtr lineToolFor(uint8_t lineType, bool arrowForOthers) const;
    QFont textFont(double size) const;
    void openTextBox(QPointF p);
    RtAnnoBase *libraryRecord(int64_t id) const;
    void removeFromRoom(RtAnnoBase *record);
    void eraserDragStep(QPointF p);
    bool erase();
    void redrawPicture(RtAnnoPicF *pic);
    void syncPictures();
    void cornerCursor(QPointF p);
    void setCursorNamed(const QString &name, QPoint hotSpot);
    void sendRecord(RtAnnoBase *record);
    void finishPenStroke(QPointF p);

    int32_t m_selectTag = 0;
    uint32_t m_colorData = 0;
    QColor m_lineColor = Qt::black;
    double m_lineWidth = 3.0;
    int32_t m_fontSize = 12;
    float m_scaleValue = 1.0f;
    int64_t m_annoId = 0;
    bool m_enableDraw = false;
    bool m_isClean = false;
    bool m_isDrag = false;
    int32_t m_pointTouchState = 0;
    NoteInfoPtr m_noteInfo;
    NotePagePtr m_currentPage;
    DocDrawingViewHost *m_host = nullptr;
    QImage m_cacheImage;
    ToolArray m_toolDic;
    QHash<QString, size_t> m_toolIndex; // key → position in m_toolDic
    std::optional<ToolArray> m_tempToolDic;
    ToolPtr m_currentTool;
    ToolPtr m_initiativeTool;
    QHash<QString, QPointF> m_lastPointDic;
    QPointF m_lastPoint;
    int64_t m_pointCount = 0;
    QPointer<AnooPointerView> m_pointerView;
    QLabel *m_penImageView = nullptr;
    QString m_systemVersion; // no system version on Linux: the "10.15" rule never applies
    QPointF m_previousPoint, m_currentPoint, m_downPoint, m_lastLocation;
    QRectF m_selectRect;
    GrabZones m_zones;
    bool m_ishasSelect = false;
    int64_t m_imageAnnoId = 0;
    int64_t m_tempPointsCount = 0;
    std::shared_ptr<RtAnnoFreepenF> m_annofbase;
    std::shared_ptr<RtAnnoFreepenF> m_pointFAnnobase;
    std::shared_ptr<RtAnnoFreepenEx> m_pointAnnobase;
    std::shared_ptr<RtAnnoLineF> m_annofLine;
    std::shared_ptr<RtAnnoRectF> m_annofRect;
    std::shared_ptr<RtAnnoCircle> m_annoCircle;
    std::shared_ptr<RtAnnoTextF> m_annofText;
    std::shared_ptr<RtAnnoPointerF> m_annofPointer;
    RtAnnoPicF *m_annoPic = nullptr; // the library's record of the grabbed picture
    DrawingInput::TextBox m_textBox;
    QCursor m_currentCursor;
    bool m_cursorSet = false;
};
