/*
 * Keeps one page's annotations and finds them by id. An entry's model type picks its path: shapes
 * and text are appended, strokes grow the elements of their id, a picture replaces its
 * predecessor, a pointer removes the last one, and Freepen entries go to a separate dictionary.
 * The element vector holds the order of arrival, while a map beside it counts the elements of each
 * id and remembers the list they share. Elements are added, exchanged and erased through append,
 * replace, removeKey and clearStore, which keep vector and map in step.
 */
#include "documents/NotePage.h"

#include <algorithm>

// An element is a view of its list from start to the end. With the list a, b, c and start 1 the
// result is b, c, and it grows by itself when the shared list grows.
QList<NoteAnnoPtr> NotePage::Element::entries() const
{
    QList<NoteAnnoPtr> out;
    out.reserve(qsizetype(size()));
    for (size_t i = start; i < list->size(); ++i)
        out.append(list->at(i));
    return out;
}

NotePage::NotePage(RtPage *page)
    : m_pageid(page ? page->m_pageId : 0)
    , m_page(page)
{}

bool NotePage::idOfKey(const QString &key, int64_t &id)
{
    // Keys are ids as "%lld": a text that is not one in that form holds no element.
    bool ok = false;
    id = key.toLongLong(&ok);
    // Turning the number back into text rejects spellings that parse but differ, such as "007" or
    // "+7", so one id has one key.
    return ok && keyOf(id) == key;
}

bool NotePage::hasKey(const QString &key) const
{
    int64_t id = 0;
    return idOfKey(key, id) && count(id) > 0;
}

int NotePage::count(int64_t key) const
{
    const auto it = m_keys.find(key);
    return it == m_keys.end() ? 0 : it->second.count;
}

NotePage::KeyInfo &NotePage::info(int64_t key)
{
    // Runs of entries with the same id skip the map lookup. The pointer leads into m_keys, so
    // whoever erases that map entry must reset it first.
    if (m_lastKey && m_lastKeyId == key)
        return *m_lastKey;
    // An unknown id gets an entry with count 0 here, which append then raises; count() looks up
    // without creating one.
    m_lastKey = &m_keys[key];
    m_lastKeyId = key;
    return *m_lastKey;
}

void NotePage::addVxAnnotation(const NoteAnnoPtr &entry)
{
    if (!entry || !entry->vxAnnoBase())
        return;
    const VXAnnoBase &model = *entry->vxAnnoBase();
    const int64_t key = model.annoId;
    switch (model.type) {
    case VXAnnoType::Text:
    case VXAnnoType::Circle:
    case VXAnnoType::Rect:
    case VXAnnoType::Line:
    case VXAnnoType::TextF:
    case VXAnnoType::LineF:
    case VXAnnoType::RectF:
    case VXAnnoType::CircleF:
        // A repeated id gets a further element here; the earlier one stays as it is.
        append({key, std::make_shared<Entries>(Entries{entry}), 0});
        break;
    case VXAnnoType::FreepenEx:
    case VXAnnoType::FreepenF:
        storeStroke(entry, key);
        break;
    case VXAnnoType::Pic:
        storePicture(entry, key);
        break;
    case VXAnnoType::Point:
    case VXAnnoType::PointF:
        storePointer(entry, key);
        break;
    case VXAnnoType::Freepen:
        m_lodAnnosDic[keyOf(key)].append(entry);
        break;
    default:
        break;
    }
}

void NotePage::addOwnerAnnotion(const NoteAnnoPtr &entry)
{
    if (entry)
        m_annotations.append(entry);
}

// Removals shift positions without updating the cached index, so it is trusted only while it is in
// range and the element there still has the id.
bool NotePage::cachedPositionCounts(int64_t key) const
{
    return m_currentAnnoId == key && m_currentAnnoIdIndex >= 0
           && m_currentAnnoIdIndex < int64_t(m_annosArray.size())
           && m_annosArray[size_t(m_currentAnnoIdIndex)].key == key;
}

void NotePage::storeStroke(const NoteAnnoPtr &entry, int64_t key)
{
    if (cachedPositionCounts(key)) {
        // Only the cached element grows: it takes a list of its own when it shares one.
        const size_t index = size_t(m_currentAnnoIdIndex);
        const Element &element = m_annosArray[index];
        // The expected owners are the element itself and, where it points to the same list, the
        // map's shared pointer. A higher use count means another element views the list too, and
        // appending in place would make that one grow as well.
        const long holders = 1 + (info(key).shared == element.list ? 1 : 0);
        if (element.start == 0 && element.list.use_count() == holders) {
            element.list->push_back(entry);
        } else {
            auto own = std::make_shared<Entries>(element.list->begin() + long(element.start),
                                                 element.list->end());
            own->push_back(entry);
            replace(index, {key, own, 0});
        }
        return;
    }

    // Every element holding the key grows by the entry, then a new element starts with it.
    KeyInfo &known = info(key);
    if (known.count == 0) {
        append({key, std::make_shared<Entries>(Entries{entry}), 0});
        return;
    }
    if (known.shared) {
        // One push extends every element of the id, since they all view this list. Strokes a, b, c
        // leave starts 0, 1, 2 over one list, read as abc, bc and c, without copying.
        known.shared->push_back(entry);
        append({key, known.shared, known.shared->size() - 1});
        return;
    }
    // The elements no longer share one known list, so each distinct list is extended once, however
    // many elements view it.
    std::vector<std::shared_ptr<Entries>> grown;
    for (const Element &element : m_annosArray) {
        if (element.key == key
            && std::find(grown.begin(), grown.end(), element.list) == grown.end()) {
            element.list->push_back(entry);
            grown.push_back(element.list);
        }
    }
    if (grown.size() == 1)
        append({key, grown.front(), grown.front()->size() - 1});
    else
        append({key, std::make_shared<Entries>(Entries{entry}), 0});
}

void NotePage::storePicture(const NoteAnnoPtr &entry, int64_t key)
{
    if (cachedPositionCounts(key)) {
        replace(size_t(m_currentAnnoIdIndex), {key, std::make_shared<Entries>(Entries{entry}), 0});
        return;
    }
    const int64_t index = firstIndexOf(key);
    if (index >= 0) {
        replace(size_t(index), {key, std::make_shared<Entries>(Entries{entry}), 0});
        m_currentAnnoId = key;
        m_currentAnnoIdIndex = index;
        return;
    }
    append({key, std::make_shared<Entries>(Entries{entry}), 0});
}

void NotePage::storePointer(const NoteAnnoPtr &entry, int64_t key)
{
    // The previous pointer goes first, so at most its successor remains. Whatever is still found
    // under the new id was stored by another path and is kept in front of the entry.
    removeKey(m_pointExId);
    m_pointExId = key;
    const int64_t index = firstIndexOf(key);
    QList<NoteAnnoPtr> array
        = index < 0 ? QList<NoteAnnoPtr>{} : m_annosArray[size_t(index)].entries();
    array.append(entry);
    resetAnnosArray(array, keyOf(key));
}

void NotePage::removeAnnotation(int64_t annoId)
{
    // Id 0 stands for all: it empties the keyed store and the Freepen dictionary, but not the list
    // filled by addOwnerAnnotion.
    if (annoId == 0) {
        clearStore();
        m_lodAnnosDic.clear();
        return;
    }
    removeKey(annoId);
    m_lodAnnosDic.remove(keyOf(annoId));
}

QList<NoteAnnoPtr> NotePage::getArrayFromAnnosArraykeyId(const QString &key) const
{
    int64_t id = 0;
    const int64_t index = idOfKey(key, id) ? firstIndexOf(id) : -1;
    // The first element of an id always starts at 0, so for strokes it returns the whole run, not
    // a tail.
    return index < 0 ? QList<NoteAnnoPtr>{} : m_annosArray[size_t(index)].entries();
}

void NotePage::resetAnnosArray(const QList<NoteAnnoPtr> &array, const QString &key)
{
    int64_t id = 0;
    if (!idOfKey(key, id))
        return;
    // The array is copied into a fresh list that no other element views. An empty array still
    // makes an element, so hasKey then answers true.
    Element element{id, std::make_shared<Entries>(array.begin(), array.end()), 0};
    const int64_t index = firstIndexOf(id);
    if (index >= 0)
        replace(size_t(index), std::move(element));
    else
        append(std::move(element));
}

void NotePage::removeArrayFromAnnoArray(const QString &key)
{
    int64_t id = 0;
    if (idOfKey(key, id))
        removeKey(id);
}

int64_t NotePage::firstIndexOf(int64_t key) const
{
    // The count spares a walk over the whole vector for an id that has no element.
    if (count(key) == 0)
        return -1;
    for (size_t i = 0; i < m_annosArray.size(); ++i) {
        if (m_annosArray[i].key == key)
            return int64_t(i);
    }
    return -1;
}

void NotePage::append(Element element)
{
    KeyInfo &known = info(element.key);
    // The shared pointer is set only while all elements of the id view one list. The first
    // differing list clears it, and later appends leave it empty.
    if (known.count == 0)
        known.shared = element.list;
    else if (known.shared != element.list)
        known.shared.reset();
    ++known.count;
    m_annosArray.push_back(std::move(element));
}

// The new element must carry the same key as the one it replaces, because the counts are not
// adjusted here.
void NotePage::replace(size_t index, Element element)
{
    const int64_t key = element.key;
    m_annosArray[index] = std::move(element);
    KeyInfo &known = info(key);
    if (known.count == 1)
        known.shared = m_annosArray[index].list;
    else
        known.shared.reset();
}

void NotePage::removeKey(int64_t key)
{
    if (count(key) == 0)
        return;
    std::erase_if(m_annosArray, [key](const Element &element) { return element.key == key; });
    // The remembered pointer must go before the map entry it points to is erased, or info() would
    // return a dangling reference.
    if (m_lastKey && m_lastKeyId == key)
        m_lastKey = nullptr;
    m_keys.erase(key);
}

void NotePage::clearStore()
{
    m_annosArray.clear();
    m_keys.clear();
    m_lastKey = nullptr;
}
