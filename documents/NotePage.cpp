#include "documents/NotePage.h"

#include <algorithm>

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

void NotePage::addVxAnnotation(const NoteAnnoPtr &entry)
{
    if (!entry || !entry->vxAnnoBase())
        return;
    const VXAnnoBase &model = *entry->vxAnnoBase();
    const QString key = keyOf(model.annoId);
    switch (model.type) {
    case VXAnnoType::Text:
    case VXAnnoType::Circle:
    case VXAnnoType::Rect:
    case VXAnnoType::Line:
    case VXAnnoType::TextF:
    case VXAnnoType::LineF:
    case VXAnnoType::RectF:
    case VXAnnoType::CircleF:
        append({key, std::make_shared<Entries>(Entries{entry}), 0});
        break;
    case VXAnnoType::FreepenEx:
    case VXAnnoType::FreepenF:
        storeStroke(entry, key, model.annoId);
        break;
    case VXAnnoType::Pic:
        storePicture(entry, key, model.annoId);
        break;
    case VXAnnoType::Point:
    case VXAnnoType::PointF:
        storePointer(entry, key, model.annoId);
        break;
    case VXAnnoType::Freepen:
        m_lodAnnosDic[key].append(entry);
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

bool NotePage::cachedPositionCounts(int64_t annoId, const QString &key) const
{
    return m_currentAnnoId == annoId && m_currentAnnoIdIndex >= 0
           && m_currentAnnoIdIndex < int64_t(m_annosArray.size())
           && m_annosArray[size_t(m_currentAnnoIdIndex)].key == key;
}

void NotePage::storeStroke(const NoteAnnoPtr &entry, const QString &key, int64_t annoId)
{
    if (cachedPositionCounts(annoId, key)) {
        // Only the cached element grows: it takes a list of its own when it shares one.
        const size_t index = size_t(m_currentAnnoIdIndex);
        const Element &element = m_annosArray[index];
        const long holders = 1 + (m_sharedList.value(key) == element.list ? 1 : 0);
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
    if (m_keyCount.value(key) == 0) {
        append({key, std::make_shared<Entries>(Entries{entry}), 0});
        return;
    }
    if (const auto shared = m_sharedList.value(key)) {
        shared->push_back(entry);
        append({key, shared, shared->size() - 1});
        return;
    }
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

void NotePage::storePicture(const NoteAnnoPtr &entry, const QString &key, int64_t annoId)
{
    if (cachedPositionCounts(annoId, key)) {
        replace(size_t(m_currentAnnoIdIndex), {key, std::make_shared<Entries>(Entries{entry}), 0});
        return;
    }
    const int64_t index = firstIndexOf(key);
    if (index >= 0) {
        replace(size_t(index), {key, std::make_shared<Entries>(Entries{entry}), 0});
        m_currentAnnoId = annoId;
        m_currentAnnoIdIndex = index;
        return;
    }
    append({key, std::make_shared<Entries>(Entries{entry}), 0});
}

void NotePage::storePointer(const NoteAnnoPtr &entry, const QString &key, int64_t annoId)
{
    removeKey(keyOf(m_pointExId));
    m_pointExId = annoId;
    QList<NoteAnnoPtr> array = getArrayFromAnnosArraykeyId(key);
    array.append(entry);
    resetAnnosArray(array, key);
}

void NotePage::removeAnnotation(int64_t annoId)
{
    if (annoId == 0) {
        clearStore();
        m_lodAnnosDic.clear();
        return;
    }
    const QString key = keyOf(annoId);
    removeKey(key);
    m_lodAnnosDic.remove(key);
}

QList<NoteAnnoPtr> NotePage::getArrayFromAnnosArraykeyId(const QString &key) const
{
    const int64_t index = firstIndexOf(key);
    return index < 0 ? QList<NoteAnnoPtr>{} : m_annosArray[size_t(index)].entries();
}

void NotePage::resetAnnosArray(const QList<NoteAnnoPtr> &array, const QString &key)
{
    Element element{key, std::make_shared<Entries>(array.begin(), array.end()), 0};
    const int64_t index = firstIndexOf(key);
    if (index >= 0)
        replace(size_t(index), std::move(element));
    else
        append(std::move(element));
}

void NotePage::removeArrayFromAnnoArray(const QString &key)
{
    removeKey(key);
}

int64_t NotePage::firstIndexOf(const QString &key) const
{
    if (m_keyCount.value(key) == 0)
        return -1;
    for (size_t i = 0; i < m_annosArray.size(); ++i) {
        if (m_annosArray[i].key == key)
            return int64_t(i);
    }
    return -1;
}

void NotePage::append(Element element)
{
    int &count = m_keyCount[element.key];
    if (count == 0)
        m_sharedList.insert(element.key, element.list);
    else if (m_sharedList.value(element.key) != element.list)
        m_sharedList.remove(element.key);
    ++count;
    m_annosArray.push_back(std::move(element));
}

void NotePage::replace(size_t index, Element element)
{
    const QString key = element.key;
    m_annosArray[index] = std::move(element);
    if (m_keyCount.value(key) == 1)
        m_sharedList.insert(key, m_annosArray[index].list);
    else
        m_sharedList.remove(key);
}

void NotePage::removeKey(const QString &key)
{
    if (m_keyCount.value(key) == 0)
        return;
    std::erase_if(m_annosArray, [&key](const Element &element) { return element.key == key; });
    m_keyCount.remove(key);
    m_sharedList.remove(key);
}

void NotePage::clearStore()
{
    m_annosArray.clear();
    m_keyCount.clear();
    m_sharedList.clear();
}
