/*
 * Pins down how a page files annotation entries by model type, and how lookup, removal and reset
 * act on what is filed. Tests feed hand-made entries through addVxAnnotation and mostly compare
 * the whole store as text, where r1 is the first entry made, r2 the second. Pages are built
 * without an RtPage, since the filing rules under test need only the entries.
 */
#include "notestore/NotePage.h"

#include <initializer_list>

#include <gtest/gtest.h>

namespace {

// The type code is set by hand, so a plain VXAnnoBase can stand for a stroke or a shape. Pass a
// concrete Model where the entry needs that class's own fields.
template<typename Model = VXAnnoBase>
NoteAnnoPtr entry(int32_t type, int64_t id)
{
    auto model = std::make_shared<Model>();
    model->type = type;
    model->annoId = id;
    return std::make_shared<NoteAnno>(VXAnnoPtr(model));
}

// The store as text: one "key:[e1 e2 …]" per element, entries named by their position in `made`.
QString describe(const NotePage &page, const QList<NoteAnnoPtr> &made)
{
    // indexOf compares the shared pointers, so entries with the same type and id still get
    // different names. An entry missing from `made` would show as r0, because indexOf gives -1.
    QStringList elements;
    for (const auto &element : page.annosArray()) {
        QStringList names;
        for (const NoteAnnoPtr &e : page.entries(element))
            names << QString("r%1").arg(made.indexOf(e) + 1);
        elements << page.keyText(element) + ":[" + names.join(' ') + "]";
    }
    return elements.join(' ');
}

} // namespace

TEST(NotePageTest, StoresEachKindByItsRule)
{
    // In the interleaved case r1 opens key 1 and r2 opens key 2; r3 then joins the list of key 1
    // and also adds an element starting at itself, giving 1:[r1 r3] 2:[r2] 1:[r3].
    const struct
    {
        const char *name;
        std::initializer_list<std::pair<int32_t, int64_t>> records; // model type, id
        const char *store;
    } cases[] = {
        {"float stroke", {{11, 7}, {11, 7}, {11, 7}}, "7:[r1 r2 r3] 7:[r2 r3] 7:[r3]"},
        {"stepped stroke", {{10, 7}, {10, 7}}, "7:[r1 r2] 7:[r2]"},
        {"shapes get one element each", {{14, 3}, {14, 3}, {4, 4}}, "3:[r1] 3:[r2] 4:[r3]"},
        {"picture replaces its record", {{17, 9}, {17, 9}}, "9:[r2]"},
        {"pointer keeps only the last id", {{15, 5}, {15, 6}}, "6:[r2]"},
        {"pointer with the same id keeps the last", {{9, 5}, {9, 5}}, "5:[r2]"},
        {"eraser and base are not stored", {{3, 1}, {0, 2}}, ""},
        {"strokes interleaved", {{11, 1}, {11, 2}, {11, 1}}, "1:[r1 r3] 2:[r2] 1:[r3]"},
    };
    for (const auto &c : cases) {
        NotePage page(nullptr);
        QList<NoteAnnoPtr> made;
        for (const auto &[type, id] : c.records) {
            // Pointer types get a real VXAnnoPoint, which carries the `point` that the base class
            // lacks.
            made << (type == 9 || type == 15 ? entry<VXAnnoPoint>(type, id) : entry(type, id));
            page.addVxAnnotation(made.last());
        }
        EXPECT_EQ(describe(page, made), QString(c.store)) << c.name;
    }
}

TEST(NotePageTest, AReplacedPictureStaysInItsPlaceAfterAnEarlierElementGoes)
{
    NotePage page(nullptr);
    QList<NoteAnnoPtr> made{entry(14, 1), entry(17, 9), entry(17, 9), entry(17, 9)};
    page.addVxAnnotation(made[0]);
    page.addVxAnnotation(made[1]);
    page.addVxAnnotation(made[2]); // caches (9, index 1)
    EXPECT_EQ(page.currentAnnoId(), 9);
    EXPECT_EQ(page.currentAnnoIdIndex(), 1);
    // The picture moves from index 1 to 0 here. A cached index of 1 then lies past the end of a
    // one-element store, which cachedPositionCounts refuses, so r4 has to reach the picture by its
    // key.
    page.removeAnnotation(1);
    page.addVxAnnotation(made[3]);
    EXPECT_EQ(describe(page, made), QString("9:[r4]"));
}

TEST(NotePageTest, TheWholeStrokeIsTheFirstElementsArray)
{
    NotePage page(nullptr);
    QList<NoteAnnoPtr> made;
    for (int i = 0; i < 4; ++i) {
        made << entry(11, 8);
        page.addVxAnnotation(made.last());
    }
    // Four records leave four elements under key 8, from [r1 r2 r3 r4] down to [r4]; the lookup
    // answers the first, hence the complete stroke.
    EXPECT_EQ(page.getArrayFromAnnosArraykeyId("8"), made);
    EXPECT_TRUE(page.getArrayFromAnnosArraykeyId("9").isEmpty());
}

TEST(NotePageTest, RemovingKeepsTheOwnListAndTheIntegerStrokesFollowTheirKey)
{
    NotePage page(nullptr);
    page.addOwnerAnnotion(std::make_shared<NoteAnno>(std::make_shared<RtAnnoRectF>()));
    // Type 2 strokes gather in lodAnnosDic under "4" and add nothing to annosArray, whose single
    // element below is the rectangle with id 5.
    page.addVxAnnotation(entry(2, 4));
    page.addVxAnnotation(entry(2, 4));
    page.addVxAnnotation(entry(14, 5));
    EXPECT_EQ(page.lodAnnosDic().value("4").size(), 2);

    page.removeAnnotation(77); // nothing holds it
    EXPECT_EQ(page.annosArray().size(), 1u);
    page.removeAnnotation(4);
    EXPECT_TRUE(page.lodAnnosDic().isEmpty());
    EXPECT_EQ(page.annosArray().size(), 1u);
    page.removeAnnotation(0);
    EXPECT_TRUE(page.annosArray().empty());
    // The locally drawn entry outlives even removeAnnotation(0), because that list is emptied
    // through its own methods.
    EXPECT_EQ(page.annotations().size(), 1);
}

TEST(NotePageTest, AStrokeKeepsGrowingAfterItsKeyWasReset)
{
    // After resetAnnosArray gives one element a list of its own, the store still appends the
    // stroke's next record to every element of its key.
    NotePage page(nullptr);
    QList<NoteAnnoPtr> made{entry(11, 2), entry(11, 2), entry(11, 2)};
    page.addVxAnnotation(made[0]);
    page.addVxAnnotation(made[1]);
    // Before this call the store reads 2:[r1 r2] 2:[r2]. The reset gives the first element its own
    // [r1], so r3 must be appended to two separate lists before it gets an element of its own.
    page.resetAnnosArray({made[0]}, "2");
    page.addVxAnnotation(made[2]);
    EXPECT_EQ(describe(page, made), QString("2:[r1 r3] 2:[r2 r3] 2:[r3]"));
}

TEST(NotePageTest, EntriesAreFiledByTheModelTheyHold)
{
    NotePage page(nullptr);
    // No model, or a record only: nothing to file.
    page.addVxAnnotation(std::make_shared<NoteAnno>(VXAnnoPtr()));
    page.addVxAnnotation(std::make_shared<NoteAnno>(std::make_shared<RtAnnoRectF>()));
    EXPECT_TRUE(page.annosArray().empty());

    // A model given later decides where the entry goes.
    auto late = std::make_shared<NoteAnno>(VXAnnoPtr());
    auto model = std::make_shared<VXAnnoBase>();
    model->type = VXAnnoType::RectF;
    model->annoId = 31;
    // The entry was created without a model, so type and id have to be read when it is added, not
    // when it is constructed.
    late->setVxAnnoBase(model);
    page.addVxAnnotation(late);
    // ASSERT ends the test here on a wrong size, as front() on an empty vector is undefined.
    ASSERT_EQ(page.annosArray().size(), 1u);
    EXPECT_EQ(page.keyText(page.annosArray().front()), QStringLiteral("31"));
}
