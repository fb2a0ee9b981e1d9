#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "notestore/NoteAnno.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

// One page of a document with its annotation store: the annotations received for the page, kept
// as model objects so the drawing views can draw the page again at any time.
//
// The store (`annosArray`) is a list of elements, each one key (an annotation id as "%lld") with a
// list of entries, in arrival order. A stroke of n records arriving in order leaves n elements, the
// i-th holding records i … n; the elements of one stroke share one list and differ only in where
// they start in it, so storing a stroke takes time and memory linear in its length. The page owns
// the lists; an element names its list by index, so elements are small plain values.
class NotePage
{
public:
    using Entries = std::vector<NoteAnnoPtr>;

    // One element of the store: the entries of list `list` from `start` on (`entries`); its key
    // is the key of its list (`keyId`).
    struct Element // a plain pair: the element list grows by moving bytes
    {
        uint32_t list;
        uint32_t start;
    };

    // The annotation id an element is filed under; its text form is the store's key.
    int64_t keyId(const Element &element) const
    {
        return element.list < m_lists.size() ? m_lists[element.list].key : 0;
    }
    QString keyText(const Element &element) const { return keyOf(keyId(element)); }
    // The entries an element holds; empty for an element the store no longer has.
    std::span<const NoteAnnoPtr> entries(const Element &element) const;
    QList<NoteAnnoPtr> entryList(const Element &element) const;

    explicit NotePage(RtPage *page);

    uint32_t pageid() const { return m_pageid; }
    RtPage *page() const { return m_page; }

    // Records drawn locally on this page.
    const QList<NoteAnnoPtr> &annotations() const { return m_annotations; }
    void clearAnnotations() { m_annotations.clear(); }
    void removeLastAnnotation()
    {
        if (!m_annotations.isEmpty())
            m_annotations.removeLast();
    }
    const std::vector<Element> &annosArray() const { return m_annosArray; }
    const QHash<QString, QList<NoteAnnoPtr>> &lodAnnosDic() const { return m_lodAnnosDic; }
    int64_t pointExId() const { return m_pointExId; }
    int64_t currentAnnoIdIndex() const { return m_currentAnnoIdIndex; }
    int64_t currentAnnoId() const { return m_currentAnnoId; }

    // Stores an entry holding a model object by its type; null and unstored types are ignored.
    void addVxAnnotation(const NoteAnnoPtr &entry);
    void addOwnerAnnotion(const NoteAnnoPtr &entry);
    // Id 0 empties the store and the integer strokes; any other id removes its elements.
    void removeAnnotation(int64_t annoId);
    // The entries of the first element holding the key; empty when none does.
    QList<NoteAnnoPtr> getArrayFromAnnosArraykeyId(const QString &key) const;
    bool hasKey(const QString &key) const;
    void resetAnnosArray(const QList<NoteAnnoPtr> &array, const QString &key);
    void removeArrayFromAnnoArray(const QString &key);

    static QString keyOf(int64_t annoId) { return QString::number(annoId); }

private:
    // What the store knows of one key: how many elements hold it, and the one list they all share
    // when they do share one (the stroke rule then appends in constant time).
    static constexpr uint32_t NoList = UINT32_MAX;

    struct KeyInfo
    {
        int count = 0;
        uint32_t shared = NoList;
    };

    // A list of entries and the number of elements that hold it; a list no element holds is
    // emptied and its slot reused.
    struct List
    {
        int64_t key = 0;
        Entries entries;
        uint32_t holders = 0;
    };

    static bool idOfKey(const QString &key, int64_t &id);
    void storeStroke(const NoteAnnoPtr &entry, int64_t key);
    void growCachedElement(const NoteAnnoPtr &entry, int64_t key);
    // A stroke step whose key has no one shared list: its first, or one after a replacement.
    void storeStrokeStep(const NoteAnnoPtr &entry, int64_t key, const KeyInfo &known);
    void storePicture(const NoteAnnoPtr &entry, int64_t key);
    void storePointer(const NoteAnnoPtr &entry, int64_t key);
    bool cachedPositionCounts(int64_t key) const
    {
        return m_currentAnnoId == key && m_currentAnnoIdIndex >= 0
               && m_currentAnnoIdIndex < int64_t(m_annosArray.size())
               && holds(m_annosArray[size_t(m_currentAnnoIdIndex)], key);
    }
    int64_t firstIndexOf(int64_t key) const;
    int count(int64_t key) const;
    // The key's record, the last one asked for at hand: a stroke's steps ask for one key in turn.
    KeyInfo &info(int64_t key)
    {
        return m_lastKey && m_lastKeyId == key ? *m_lastKey : findInfo(key);
    }
    KeyInfo &findInfo(int64_t key);
    uint32_t newList(int64_t key, Entries entries);
    void release(uint32_t list);
    void append(Element element);
    void replace(size_t index, Element element);
    bool holds(const Element &element, int64_t key) const
    {
        return m_lists[element.list].key == key;
    }
    void removeKey(int64_t key);
    void clearStore();

    uint32_t m_pageid = 0;
    RtPage *m_page = nullptr;
    QList<NoteAnnoPtr> m_annotations;
    std::vector<Element> m_annosArray;
    std::vector<List> m_lists;
    std::vector<uint32_t> m_freeLists;
    QHash<QString, QList<NoteAnnoPtr>> m_lodAnnosDic;
    int64_t m_pointExId = 0;
    int64_t m_currentAnnoIdIndex = 0;
    int64_t m_currentAnnoId = 0;

    std::unordered_map<int64_t, KeyInfo> m_keys; // nodes stay put: m_lastKey points into it
    int64_t m_lastKeyId = 0;
    KeyInfo *m_lastKey = nullptr;
};

using NotePagePtr = std::shared_ptr<NotePage>;
