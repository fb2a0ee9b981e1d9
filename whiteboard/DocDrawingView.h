#pragma once

#include "notestore/NoteInfo.h"
#include "notestore/VXAnnoBase.h"
#include "whiteboard/AdjustTextView.h"
#include "whiteboard/DocDrawingModel.h"
#include "whiteboard/DrawingInput.h"

#include <QCursor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class DocDrawingViewHost;
class QLabel;

// The laser-pointer marker: the picture "userCursor" stretched over the view.
class AnooPointerView : public QWidget
{
    Q_OBJECT
public:
    explicit AnooPointerView(QWidget *parent = nullptr);
    // Puts the view's centre on p (view coordinates of the parent, y upwards).
    void movePoint(QPointF p);
};

// The transparent view over a shown document or whiteboard page. It turns mouse input (and the
// smart pen's calls) into the library's annotation records, hands them to its host to send into
// the room, stores the converted models in the page, and draws the page's annotations: one layer
// per annotation, painted in order.
//
// Coordinates inside the view are bottom-left based (y upwards) as the page-point rules expect;
// mouse events and painting flip once at the widget's edge.
class DocDrawingView : public QWidget
{
    Q_OBJECT
public:
    // Tool types.
    enum Tool : uint64_t {
        ToolNone = 0,
        ToolPointer = 1,
        ToolPen = 2,
        ToolHighlighter = 3,
        ToolLine = 4,
        ToolDashedLine = 5,
        ToolUnused = 6,
        ToolArrow = 7,
        ToolRectangle = 8,
        ToolEllipse = 9,
        ToolPicture = 10,
        ToolText = 11,
        ToolEraser = 12,
    };
    static constexpr int TextLimit = DrawingInput::TextLimit;

    explicit DocDrawingView(const QRect &frame, QWidget *parent = nullptr);
    ~DocDrawingView() override;

    // --- settings -------------------------------------------------------------------------------
    uint64_t type() const { return m_type; }
    void setType(uint64_t type) { m_type = type; }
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
    bool isThumb() const { return m_isThumb; }
    void setIsThumb(bool thumb) { m_isThumb = thumb; }
    const NoteInfoPtr &noteInfo() const { return m_noteInfo; }
    void setNoteInfo(const NoteInfoPtr &info) { m_noteInfo = info; }
    const NotePagePtr &currentPage() const { return m_currentPage; }
    void setCurrentPage(const NotePagePtr &page) { m_currentPage = page; }
    DocDrawingViewHost *drawingDelegate() const { return m_host; }
    void setDrawingDelegate(DocDrawingViewHost *host) { m_host = host; }
    int32_t pointTouchState() const { return m_pointTouchState; }
    void setPointTouchState(int32_t state) { m_pointTouchState = state; }
    const QString &systemVersion() const { return m_systemVersion; }
    void setSystemVersion(const QString &version) { m_systemVersion = version; }

    int64_t currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int64_t index) { m_currentIndex = index; }
    const std::vector<std::shared_ptr<DocDrawingModel>> &drawLayerModels() const
    {
        return m_drawLayerModels;
    }

    const std::shared_ptr<RtAnnoFreepenF> &freePenF() const { return m_freePenF; }
    void setFreePenF(std::shared_ptr<RtAnnoFreepenF> record) { m_freePenF = std::move(record); }
    const std::shared_ptr<RtAnnoPointerF> &pointerF() const { return m_pointerF; }
    const std::shared_ptr<RtAnnoLineF> &lineF() const { return m_lineF; }
    void setLineF(std::shared_ptr<RtAnnoLineF> record) { m_lineF = std::move(record); }
    const std::shared_ptr<RtAnnoRectF> &rectF() const { return m_rectF; }
    void setRectF(std::shared_ptr<RtAnnoRectF> record) { m_rectF = std::move(record); }
    const std::shared_ptr<RtAnnoCircle> &circle() const { return m_circle; }
    void setCircle(std::shared_ptr<RtAnnoCircle> record) { m_circle = std::move(record); }
    const std::shared_ptr<RtAnnoTextF> &textF() const { return m_textF; }
    RtAnnoPicF *picF() const { return m_picF; }

    QLabel *penImageView() const { return m_penImageView; }
    AnooPointerView *pointerView() const { return m_pointerView; }
    AdjustTextView *adjustView() const { return m_textBox.adjustView(); }
    MyTextView *inputView() const { return m_textBox.inputView(); }
    const QCursor &currentCursor() const { return m_currentCursor; }
    bool cursorWasSet() const { return m_cursorSet; }

    // --- tools ----------------------------------------------------------------------------------
    void changeAnnotionStatus(long tag);
    int32_t getCurrentTag() const;
    void resetCursor();
    static QColor getrgbColor(uint32_t color);
    // The type a tool bar tag selects; -1 … for tags that select none.
    static int64_t typeForTag(long tag);

    // --- input in view coordinates (y upwards); the Qt handlers flip and call these -------------
    void mouseDown(QPointF location);
    void mouseDragged(QPointF location);
    void mouseUp(QPointF location);
    void mouseMoved(QPointF location);

    // --- the pen device's entry points ------------------------------------------------------------
    void addLayerModelWithStatus(long tag);
    void postPenAnnoF(const QString &step, QPointF point);
    void postPenStatus(int step, POINT_F point);
    void drawLineRectEllipseFromPoint(QPointF a, QPointF b);
    void postLineRectAnnosWithPoint(QPointF a, QPointF b);
    static QRectF setRectangleRect(QPointF start, QPointF end);

    // --- display ----------------------------------------------------------------------------------
    void drawWithAnno(const VXAnnoPtr &anno);
    void drawLodAnno(const VXAnnoPtr &anno) { drawWithAnno(anno); }
    std::shared_ptr<DocDrawingModel> getModelById(const QString &identifier) const;
    void reloadPageInfo();
    void removeAllNote();
    void removeToolArray(const QString &identifier);
    void selectMyAnno(const VXAnnoPtr &anno);
    void removePointerView();
    void resetMoreDrawingAnno() { removePointerView(); }
    void removepointerAnno();
    QColor getEraserColor() const;
    void cleanOrEraserAnno(int tag);
    // Asked by the document view; the live view has nothing to reset for them.
    void resetDrawingAnno(const QString &) {}
    void removeFreePenView() {}

    // --- text and pictures ----------------------------------------------------------------------
    void clearInputView();
    // Commits the open box: walks its laid-out lines, then builds and sends the text record.
    void commitText();
    void addTextAnnotation();
    QString getBreaklineString() const;
    const QList<int> &breaklineIndexs() const { return m_textBox.breaklineIndexs(); }
    QSizeF textUseSize() const { return m_textBox.textUseSize(); }
    void deleteSelectPicture();

    // The page points of a layer model's start and end: float and integer forms.
    RtRectF getLineRectWithModel(const DocDrawingModel &model) const;
    tagRECT getCircleRectWithModel(const DocDrawingModel &model) const;

    // Paints the layers into a painter whose origin is the view's top left (used by paintEvent
    // and by whoever renders the page off screen).
    void paintLayers(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Records go only to a host that answers for them, and refresh its thumbnail copy.
    static constexpr DrawingInput::HandOff HandOffRule = DrawingInput::HandOff::AsTheHostAnswers;

    QRectF viewFrame() const { return QRectF(0, 0, width(), height()); }
    NotePagePtr pageOfNote() const { return DrawingInput::pageOfNote(m_noteInfo); }
    uint32_t libraryDocId() const { return DrawingInput::libraryDocId(m_noteInfo.get()); }
    void startLayer();
    void updateBoundingBox(DocDrawingModel &model, QPointF point);
    void finishShape();
    void dragPicture(QPointF location);
    void selectPicture();
    void eraserDrag(QPointF location);
    void eraserUp(QPointF location);
    void removeRecordFromRoom(RtAnnoBase *record);
    RtAnnoBase *libraryRecordWithId(int64_t id, int32_t code = -1) const;
    void placeModel(const std::shared_ptr<DocDrawingModel> &model);
    void appendLayer(const std::shared_ptr<DocDrawingModel> &model);
    void setIdentifier(DocDrawingModel &model, const QString &identifier);
    qsizetype layerIndexOf(const QString &identifier) const;
    DocDrawingLayer newLayer(const QColor &color, double width) const;
    void openTextBox(QPointF p);
    void p_drawText(const VXAnnoPtr &anno);
    void p_drawTextF(const VXAnnoPtr &anno);
    void p_drawCircleF(const VXAnnoPtr &anno);
    void p_drawRectF(const VXAnnoPtr &anno);
    void p_drawLineF(const VXAnnoPtr &anno);
    void p_drawFreePenF(const VXAnnoPtr &anno);
    void p_drawPointF(const VXAnnoPtr &anno);
    void p_drawPIC(const VXAnnoPtr &anno);
    void drawTextModel(int64_t id,
                       const QString &text,
                       QPointF origin,
                       double fontSize,
                       int32_t color,
                       bool floatText);
    void send(RtAnnoBase *record);
    void setCursorNamed(const QString &name, QPoint hotSpot);
    // Paints layers [first, last) into a painter whose origin is the view's top left.
    void paintLayerRange(QPainter &painter, size_t first, size_t last) const;
    // A layer under the top one changed (or the list did): the cached layers are painted again.
    void invalidateLayers();
    // Only the top layer, model's, changed within area (view coordinates): that area is painted
    // again over the cache. Any other model's change paints every layer again.
    void updateTopLayer(const DocDrawingModel &model, const QRectF &area);

    uint64_t m_type = ToolNone;
    uint32_t m_colorData = 0;
    double m_lineWidth = 3.0;
    int32_t m_fontSize = 12;
    float m_scaleValue = 1.0f;
    int64_t m_annoId = 0;
    bool m_isThumb = false;
    int64_t m_currentIndex = -1;
    std::vector<std::shared_ptr<DocDrawingModel>> m_drawLayerModels;
    // Where the first layer of each identifier lies, for the lookups by id that every received
    // annotation makes. Appending keeps it in step; any other change of the list or of an
    // identifier marks it stale, and the next lookup rebuilds it.
    mutable QHash<QString, qsizetype> m_layerIndex;
    mutable bool m_layerIndexStale = false;
    NoteInfoPtr m_noteInfo;
    NotePagePtr m_currentPage;
    std::shared_ptr<RtAnnoFreepenF> m_freePenF;
    std::shared_ptr<RtAnnoPointerF> m_pointerF;
    std::shared_ptr<RtAnnoLineF> m_lineF;
    std::shared_ptr<RtAnnoRectF> m_rectF;
    std::shared_ptr<RtAnnoTextF> m_textF;
    std::shared_ptr<RtAnnoCircle> m_circle;
    RtAnnoPicF *m_picF = nullptr; // the library's record of the selected picture
    QPointF m_previousPoint;
    QPointF m_currentPoint;
    QPointF m_lastLocation;
    QRectF m_selectRect;
    bool m_isScaleRightB = false;
    bool m_isScaleRightT = false;
    bool m_isScaleLeftB = false;
    bool m_isScaleLeftT = false;
    DrawingInput::TextBox m_textBox;
    QPointer<AnooPointerView> m_pointerView;
    QLabel *m_penImageView = nullptr;
    int32_t m_pointTouchState = 0;
    QCursor m_currentCursor;
    bool m_cursorSet = false;
    QString m_systemVersion; // no system version on Linux: the "10.15" rule never applies
    DocDrawingViewHost *m_host = nullptr;
    bool m_mouseRefused = false;
    // Every layer but the top one painted once, at the screen's pixel ratio: a stroke being
    // drawn repaints only its own area over it, whatever the page holds.
    QImage m_layerCache;
    size_t m_cachedLayers = 0; // the bottom layers the cache holds
    bool m_layerCacheValid = false;
};
