/*
 * Stores a page's annotations as elements, each a list number and a start within that list, so
 * that several elements can show different tails of one growing list. addVxAnnotation picks the
 * storing rule by the model's type, and the rules mostly work through append, replace and
 * removeKey. Those keep three things in step: the element array, the number of holders of each
 * list, and the record of each key with its element count and shared list. List slots are reused
 * by number once nothing holds them.
 */
#include "notestore/NotePage.h"

#include <algorithm>

// Gives a view into the list, good until that list next changes; entryList copies for callers that
// keep the result. Start 2 in a list of five shows the last three.
std::span<const NoteAnnoPtr> NotePage::entries(const Element &element) const
{
    if (element.list >= m_lists.size())
        return {};
    const Entries &list = m_lists[element.list].entries;
    if (element.start >= list.size())
        return {};
    return std::span<const NoteAnnoPtr>(list).subspan(element.start);
}

QList<NoteAnnoPtr> NotePage::entryList(const Element &element) const
{
    const std::span<const NoteAnnoPtr> held = entries(element);
    return QList<NoteAnnoPtr>(held.begin(), held.end());
}

NotePage::NotePage(RtPage *page)
    : m_pageid(page ? page->m_pageId : 0)
    , m_page(page)
{}

bool NotePage::idOfKey(const QString &key, int64_t &id)
{
    // Keys are ids as "%lld": a text that is not one in that form holds no element.
    bool ok = false;
    // Writing the number back and comparing turns away texts such as 007, which parse but are not
    // how the id is written.
    id = key.toLongLong(&ok);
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

// Makes an empty record for an unknown key, so use count to ask whether a key is there. The
// remembered pointer must be dropped before its record is erased.
NotePage::KeyInfo &NotePage::findInfo(int64_t key)
{
    m_lastKey = &m_keys[key];
    m_lastKeyId = key;
    return *m_lastKey;
}

void NotePage::addVxAnnotation(const NoteAnnoPtr &entry)
{
    // An entry without a model has type 0, which no case stores.
    if (!entry)
        return;
    const int64_t key = entry->modelId();
    switch (entry->modelType()) {
    case VXAnnoType::Text:
    case VXAnnoType::Circle:
    case VXAnnoType::Rect:
    case VXAnnoType::Line:
    case VXAnnoType::TextF:
    case VXAnnoType::LineF:
    case VXAnnoType::RectF:
    case VXAnnoType::CircleF:
        // Appended without a search, so a second entry with the same id becomes a further element.
        append({newList(key, Entries{entry}), 0});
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
        // Held apart from the elements, so count and hasKey do not see these.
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

void NotePage::storeStroke(const NoteAnnoPtr &entry, int64_t key)
{
    if (cachedPositionCounts(key)) {
        growCachedElement(entry, key);
        return;
    }
    KeyInfo &known = info(key);
    if (known.shared != NoList) {
        // The usual next step of a stroke: one entry and one element, both appended. (A key no
        // element holds has no shared list.)
        List &list = m_lists[known.shared];
        // Copied first, then moved in: the copy's count goes up in a register, not through the
        // slot just written.
        NoteAnnoPtr copy = entry;
        list.entries.push_back(std::move(copy));
        // append is not called on this path, so the holders and the count are raised by hand.
        ++list.holders;
        ++known.count;
        // After entries a, b and c the list is [a, b, c] with starts 0, 1 and 2, so the elements
        // show abc, bc and c.
        m_annosArray.push_back({known.shared, uint32_t(list.entries.size() - 1)});
        return;
    }
    storeStrokeStep(entry, key, known);
}

void NotePage::growCachedElement(const NoteAnnoPtr &entry, int64_t key)
{
    // Only the cached element grows: it takes a list of its own when it shares one.
    const size_t index = size_t(m_currentAnnoIdIndex);
    const Element element = m_annosArray[index];
    List &list = m_lists[element.list];
    // Growing in place is right only when this element shows the whole list and nobody else holds
    // it. Otherwise its tail is copied: start 1 of [a, b, c] becomes a new list [b, c, d].
    if (element.start == 0 && list.holders == 1) {
        list.entries.push_back(entry);
    } else {
        Entries own(list.entries.begin() + long(element.start), list.entries.end());
        own.push_back(entry);
        // newList may grow m_lists and leave the reference to the old list dangling, so the tail
        // was copied out before.
        replace(index, {newList(key, std::move(own)), 0});
    }
}

void NotePage::storeStrokeStep(const NoteAnnoPtr &entry, int64_t key, const KeyInfo &known)
{
    if (known.count == 0) {
        append({newList(key, Entries{entry}), 0});
        return;
    }
    // Every element holding the key grows by the entry, then a new element starts with it.
    std::vector<uint32_t> grown;
    // Several elements can show one list, so the lists already grown are noted; otherwise the
    // entry would go into such a list twice.
    for (const Element &element : m_annosArray) {
        if (holds(element, key)
            && std::find(grown.begin(), grown.end(), element.list) == grown.end()) {
            m_lists[element.list].entries.push_back(entry);
            grown.push_back(element.list);
        }
    }
    // With a single list the new element can start at its last entry; with several there is no
    // common one, so it gets its own.
    if (grown.size() == 1)
        append({grown.front(), uint32_t(m_lists[grown.front()].entries.size() - 1)});
    else
        append({newList(key, Entries{entry}), 0});
}

// A picture keeps just its newest entry: an element already there is replaced in its place, not
// extended.
void NotePage::storePicture(const NoteAnnoPtr &entry, int64_t key)
{
    if (cachedPositionCounts(key)) {
        replace(size_t(m_currentAnnoIdIndex), {newList(key, Entries{entry}), 0});
        return;
    }
    const int64_t index = firstIndexOf(key);
    if (index >= 0) {
        replace(size_t(index), {newList(key, Entries{entry}), 0});
        // Noted so that a later update of this picture can take the cached path above without a
        // search.
        m_currentAnnoId = key;
        m_currentAnnoIdIndex = index;
        return;
    }
    append({newList(key, Entries{entry}), 0});
}

void NotePage::storePointer(const NoteAnnoPtr &entry, int64_t key)
{
    // The previous pointer goes before the new one is stored. If the id is the same, its old
    // entries are gone too, and the search below finds nothing.
    removeKey(m_pointExId);
    m_pointExId = key;
    const int64_t index = firstIndexOf(key);
    QList<NoteAnnoPtr> array
        = index < 0 ? QList<NoteAnnoPtr>{} : entryList(m_annosArray[size_t(index)]);
    array.append(entry);
    resetAnnosArray(array, keyOf(key));
}

void NotePage::removeAnnotation(int64_t annoId)
{
    // Id 0 stands for all ids and empties both stores.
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
    return index < 0 ? QList<NoteAnnoPtr>{} : entryList(m_annosArray[size_t(index)]);
}

void NotePage::resetAnnosArray(const QList<NoteAnnoPtr> &array, const QString &key)
{
    int64_t id = 0;
    if (!idOfKey(key, id))
        return;
    // Only the first element of the key is replaced; further ones stay as they are.
    Element element{newList(id, Entries(array.begin(), array.end())), 0};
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
    if (count(key) == 0)
        return -1;
    for (size_t i = 0; i < m_annosArray.size(); ++i) {
        if (holds(m_annosArray[i], key))
            return int64_t(i);
    }
    return -1;
}

// The list starts with no holder: pass it on to append or replace, which count one, or its slot is
// not given back.
uint32_t NotePage::newList(int64_t key, Entries entries)
{
    if (!m_freeLists.empty()) {
        const uint32_t slot = m_freeLists.back();
        m_freeLists.pop_back();
        m_lists[slot].key = key;
        m_lists[slot].entries = std::move(entries);
        return slot;
    }
    m_lists.push_back({key, std::move(entries), 0});
    return uint32_t(m_lists.size() - 1);
}

void NotePage::release(uint32_t list)
{
    List &held = m_lists[list];
    if (--held.holders > 0)
        return;
    // Swapping with an empty vector gives the memory back, which clear would not. The slot itself
    // stays, so the numbers of other lists remain valid.
    Entries().swap(held.entries);
    m_freeLists.push_back(list);
}

void NotePage::append(Element element)
{
    KeyInfo &known = info(keyId(element));
    // shared names the list while the key's elements are all in the same one. A first element in
    // list 4 and a second in list 6 make it NoList, and later appends leave it so.
    if (known.count == 0)
        known.shared = element.list;
    else if (known.shared != element.list)
        known.shared = NoList;
    ++known.count;
    ++m_lists[element.list].holders;
    m_annosArray.push_back(element);
}

void NotePage::replace(size_t index, Element element)
{
    const int64_t key = keyId(element);
    // Counted before the release: if the old element holds the same list, releasing first could
    // empty it.
    ++m_lists[element.list].holders;
    release(m_annosArray[index].list);
    m_annosArray[index] = element;
    KeyInfo &known = info(key);
    // The count is left alone, so the element replaced must belong to the same key. With more than
    // one element the lists may differ, and NoList sends strokes the slower way.
    known.shared = known.count == 1 ? element.list : NoList;
}

void NotePage::removeKey(int64_t key)
{
    if (count(key) == 0)
        return;
    // The predicate runs once per element, so each one removed gives up its list exactly once.
    std::erase_if(m_annosArray, [this, key](const Element &element) {
        if (!holds(element, key))
            return false;
        release(element.list);
        return true;
    });
    // The remembered pointer would dangle after the erase.
    if (m_lastKey && m_lastKeyId == key)
        m_lastKey = nullptr;
    m_keys.erase(key);
}

void NotePage::clearStore()
{
    // Elements and free slots refer to lists by number, so they have to go together with the
    // lists.
    m_annosArray.clear();
    m_lists.clear();
    m_freeLists.clear();
    m_keys.clear();
    m_lastKey = nullptr;
}
