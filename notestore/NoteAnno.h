#pragma once

#include "frameworks/libPramoxOSX/include/RtAnno.h"
#include "notestore/VXAnnoBase.h"

#include <memory>

// One entry of a page: a library annotation record, an annotation model object, or both.
// A record this program built is shared with the tool field and the views that hold it and freed
// with its last holder; a record the library delivered is valid only during the event that
// brought it, so nothing reads `anno` of a stored entry made from it afterwards.
class NoteAnno
{
public:
    // An entry holding a record this program built.
    explicit NoteAnno(std::shared_ptr<RtAnnoBase> anno)
        : m_owned(std::move(anno))
        , m_anno(m_owned.get())
    {}
    // An entry holding a record the library owns.
    explicit NoteAnno(RtAnnoBase *anno)
        : m_anno(anno)
    {}
    // The model's type and id are noted as the entry is made: the page files the entry under
    // them without reading the model again.
    explicit NoteAnno(VXAnnoPtr vxAnnoBase)
        : m_vxAnnoBase(std::move(vxAnnoBase))
    {
        noteModel();
    }

    RtAnnoBase *anno() const { return m_anno; }
    const std::shared_ptr<RtAnnoBase> &ownedAnno() const { return m_owned; }
    const VXAnnoPtr &vxAnnoBase() const { return m_vxAnnoBase; }
    void setVxAnnoBase(VXAnnoPtr model)
    {
        m_vxAnnoBase = std::move(model);
        noteModel();
    }
    // The model's type and id when the entry was made (or given its model); 0 without a model.
    int32_t modelType() const { return m_modelType; }
    int64_t modelId() const { return m_modelId; }

private:
    // First: beside the reference counts, which the page touches anyway as it keeps the entry.
    int32_t m_modelType = 0;
    int64_t m_modelId = 0;
    std::shared_ptr<RtAnnoBase> m_owned;
    RtAnnoBase *m_anno = nullptr;
    VXAnnoPtr m_vxAnnoBase;

    void noteModel()
    {
        m_modelType = m_vxAnnoBase ? m_vxAnnoBase->type : 0;
        m_modelId = m_vxAnnoBase ? m_vxAnnoBase->annoId : 0;
    }
};

using NoteAnnoPtr = std::shared_ptr<NoteAnno>;
