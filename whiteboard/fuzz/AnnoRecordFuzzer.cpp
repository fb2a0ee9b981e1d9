// Feeds arbitrary bytes through the road of a received annotation: bytes → records of every kind
// → model objects → the page store → the page hit test → both drawing views painted into images.
// Nothing may crash, hang or allocate without bound, whatever the fields hold.
#include "notestore/NoteInfo.h"
#include "whiteboard/AnnoConvert.h"
#include "whiteboard/CustomDrawingView.h"
#include "whiteboard/DocDrawingView.h"
#include "whiteboard/PageHitTest.h"
#include "whiteboard/PictureCache.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Hands out the input front to back as typed values. It keeps a pointer to the data and no copy,
// so the input must outlive it.
class Bytes
{
public:
    Bytes(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {}
    bool empty() const { return m_at >= m_size; }
    // Past the end the missing bytes read as zero, so a short input still yields a full value:
    // with two bytes left, a four-byte take gets those two followed by two zeros.
    template<typename T>
    T take()
    {
        T value{};
        uint8_t raw[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && m_at < m_size; ++i)
            raw[i] = m_data[m_at++];
        // Going through memcpy avoids reading the input at an address that is not aligned for T.
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }
    std::string text()
    {
        const size_t length = std::min<size_t>(take<uint8_t>(), m_size - std::min(m_at, m_size));
        std::string s(reinterpret_cast<const char *>(m_data + m_at), length);
        m_at += length;
        return s;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// T follows the rectangle's own field type, so the same code fills float and integer rectangles.
// The corners are neither ordered nor checked: left may exceed right, and a float may be NaN or
// infinite.
template<typename Rect>
Rect rect(Bytes &b)
{
    using T = decltype(Rect::left);
    // Braces fix the evaluation order from left to right, so the same bytes fill the same fields
    // on every run.
    return Rect{b.take<T>(), b.take<T>(), b.take<T>(), b.take<T>()};
}

template<typename Point>
std::vector<Point> points(Bytes &b)
{
    using T = decltype(Point::x);
    // The remainder caps the list at 63 points: a byte of 200 gives 200 % 64 = 8, and a byte of 0
    // or 64 gives an empty stroke.
    std::vector<Point> list(b.take<uint8_t>() % 64);
    for (Point &p : list)
        p = Point{b.take<T>(), b.take<T>()};
    return list;
}

// The first byte picks the kind, the next ones fill that kind's fields in the order of the
// statements, and the last two set the id and the selection. Fields not assigned here keep the
// values the record was constructed with. A new order of cases or statements changes what a saved
// input means.
std::unique_ptr<RtAnnoBase> record(Bytes &b)
{
    std::unique_ptr<RtAnnoBase> r;
    switch (b.take<uint8_t>() % 16) {
    case 0: {
        auto x = std::make_unique<RtAnnoFreepenF>();
        x->m_points = points<POINT_F>(b);
        x->m_width = b.take<uint8_t>();
        x->m_step = b.take<int32_t>();
        r = std::move(x);
        break;
    }
    case 1: {
        auto x = std::make_unique<RtAnnoFreepenEx>();
        x->m_points = points<tagPOINT>(b);
        x->m_width = b.take<uint8_t>();
        r = std::move(x);
        break;
    }
    case 2: {
        auto x = std::make_unique<RtAnnoTextF>();
        x->m_rect = rect<RtRectF>(b);
        x->m_fontSize = b.take<uint8_t>();
        x->m_text = b.text();
        r = std::move(x);
        break;
    }
    case 3: {
        auto x = std::make_unique<RtAnnoText>();
        x->m_rect = rect<tagRECT>(b);
        x->m_fontSize = b.take<uint8_t>();
        x->m_text = b.text();
        r = std::move(x);
        break;
    }
    case 4: {
        auto x = std::make_unique<RtAnnoRectF>();
        x->m_rect = rect<RtRectF>(b);
        x->m_width = b.take<uint8_t>();
        r = std::move(x);
        break;
    }
    case 5: {
        auto x = std::make_unique<RtAnnoRect>();
        x->m_rect = rect<tagRECT>(b);
        r = std::move(x);
        break;
    }
    case 6: {
        auto x = std::make_unique<RtAnnoLineF>();
        x->m_rect = rect<RtRectF>(b);
        x->m_lineType = b.take<uint8_t>();
        x->m_width = b.take<uint8_t>();
        r = std::move(x);
        break;
    }
    case 7: {
        auto x = std::make_unique<RtAnnoLineEx>();
        x->m_rect = rect<tagRECT>(b);
        r = std::move(x);
        break;
    }
    case 8: {
        auto x = std::make_unique<RtAnnoCircleF>();
        x->m_rect = rect<RtRectF>(b);
        x->m_width = b.take<uint8_t>();
        r = std::move(x);
        break;
    }
    case 9: {
        auto x = std::make_unique<RtAnnoCircle>();
        x->m_rect = rect<tagRECT>(b);
        x->m_width = b.take<uint8_t>();
        r = std::move(x);
        break;
    }
    case 10: {
        auto x = std::make_unique<RtAnnoPointerF>();
        x->m_point = {b.take<float>(), b.take<float>()};
        r = std::move(x);
        break;
    }
    case 11: {
        auto x = std::make_unique<RtAnnoPointerEx>();
        x->m_point = {b.take<int32_t>(), b.take<int32_t>()};
        r = std::move(x);
        break;
    }
    case 12: {
        auto x = std::make_unique<RtAnnoPicF>();
        x->m_rect = rect<RtRectF>(b);
        x->m_url = b.text();
        r = std::move(x);
        break;
    }
    case 13:
        r = std::make_unique<RtAnnoCleaner>();
        break;
    case 14: {
        auto x = std::make_unique<RtAnnoFreepen>();
        x->m_points = points<tagPOINT>(b);
        r = std::move(x);
        break;
    }
    // Only 15 gets here. AnnoConvert builds no model for this record, so a null model goes on to
    // the page store and the views.
    default:
        r = std::make_unique<RtAnnoPointer>();
        break;
    }
    r->m_annoId = b.take<int8_t>(); // few ids, so strokes, pictures and pointers meet
    r->m_selected = b.take<int8_t>();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The platform plugin is chosen while QApplication is constructed, so the variable must be set
    // first; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need a living QApplication, and a static one serves every input of the process. It
    // refers to argc and argv, which must stay valid as long as it does.
    static QApplication app(*argc, *argv);
    PictureCache::setFolderForTests(QDir::temp().filePath(QStringLiteral("anno-fuzz-pictures")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes bytes(data, size);
    RtPage page;
    RtDocument doc;
    doc.m_docId = 1;
    doc.m_pages = {&page};
    auto info = std::make_shared<NoteInfo>(&doc);
    // Owns the records; the page only gets plain pointers to them.
    std::vector<std::unique_ptr<RtAnnoBase>> records;
    DocDrawingView view(QRect(0, 0, 160, 120));
    view.setNoteInfo(info);
    // The scale runs from 1 to 4, so it is never zero, even for an empty input, whose byte reads
    // as 0.
    view.setM_scale(1 + bytes.take<uint8_t>() % 4);
    CustomDrawingView cached(QRect(0, 0, 160, 120));
    cached.setNoteInfo(info);
    cached.setCurrentPage(info->defaultPage());
    cached.setM_scale(view.m_scale());
    // At most twelve records are built, which bounds the work for a long input.
    for (int i = 0; i < 12 && !bytes.empty(); ++i) {
        records.push_back(record(bytes));
        page.m_annos.push_back(records.back().get());
        const VXAnnoPtr model = AnnoConvert::infoWithAnno(records.back().get());
        info->defaultPage()->addVxAnnotation(std::make_shared<NoteAnno>(model));
        view.drawWithAnno(model);
        cached.drawWithAnno(model);
    }
    (void) PageHitTest::annoAtPointF(&page, POINT_F{bytes.take<float>(), bytes.take<float>()});
    (void) PageHitTest::annoAtPoint(&page, tagPOINT{bytes.take<int32_t>(), bytes.take<int32_t>()});
    // So far the views took the models one by one; from here they work on the page as filled by
    // the loop.
    view.reloadPageInfo();
    cached.resetDrawingAnno(QStringLiteral("change"));
    cached.removeFreePenView();
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paintLayers(painter);
    cached.paintView(painter);
    return 0;
}
