#pragma once

#include "frameworks/libPramoxOSX/include/RtAnno.h"
#include "whiteboard/DocDrawingViewHost.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A record as the host received it, copied at the time.
struct SentRecord
{
    int32_t code = 0;
    int64_t id = 0;
    // A pen step: its step (1 begin, 2 add, 3 end), first point, number of points and width.
    int32_t step = 0;
    POINT_F point;
    size_t points = 0;
    int width = 0;
    std::shared_ptr<RtAnnoBase> copy;
};

// Hosts a drawing view without a room: stamps ids as the class service does (a stroke's first step
// gets a new id, later steps keep theirs, a laser pointer keeps id 0) and records what the view
// sends and asks. Whether it answers for records and for its thumbnail can be set.
class RecordingDrawingHost : public DocDrawingViewHost
{
public:
    bool answersDrawViewEnd() const override { return answersRecords; }
    void drawViewEnd(RtAnnoBase *anno) override
    {
        const bool firstStep = anno->GetType() == AnnoType::FreepenF
                               && static_cast<RtAnnoFreepenF *>(anno)->m_step == 1;
        if (anno->GetType() != AnnoType::PointerF
            && (anno->m_annoId <= 0 || anno->m_annoId >= nextId || firstStep))
            anno->m_annoId = nextId++;
        SentRecord sent;
        sent.code = anno->GetType();
        sent.id = anno->m_annoId;
        sent.copy.reset(anno->Clone());
        if (anno->GetType() == AnnoType::FreepenF) {
            const auto *pen = static_cast<RtAnnoFreepenF *>(anno);
            sent.step = pen->m_step;
            sent.point = pen->m_points.at(0);
            sent.points = pen->m_points.size();
            sent.width = pen->m_width;
        }
        sent_.push_back(sent);
    }
    bool answersRefreshLodBlackBoard() const override { return answersThumbnail; }
    void refreshLodBlackBoard(RtAnnoBase *anno) override { refreshed.push_back(anno->m_annoId); }
    void keyDownChangePage(bool previous) override { pages.push_back(previous); }
    bool docRemoveAnnotation(uint32_t, uint32_t, RtAnnoBase *anno) override
    {
        removed.push_back(anno->m_annoId);
        return true;
    }
    bool docRemoveAllAnnotation(uint32_t docId, uint32_t pageId) override
    {
        clearedPages.push_back({docId, pageId});
        return true;
    }
    bool docModifyAnnotation(uint32_t, uint32_t, RtAnnoBase *anno) override
    {
        modified.push_back(static_cast<RtAnnoPicF *>(anno)->m_rect);
        return true;
    }

    bool isInSetView() const override { return overToolBar; }

    bool answersRecords = true;
    bool answersThumbnail = true;
    bool overToolBar = false; // the mouse is over the document view's floating tool bar
    int64_t nextId = 100;
    std::vector<SentRecord> sent_;
    std::vector<int64_t> refreshed;
    std::vector<bool> pages;
    std::vector<int64_t> removed;
    std::vector<std::pair<uint32_t, uint32_t>> clearedPages;
    std::vector<RtRectF> modified;
};
