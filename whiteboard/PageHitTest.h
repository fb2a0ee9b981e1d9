#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"

// Finds the annotation record under a page point of a library page: the record drawn last is
// found first. The float form knows the float record kinds, the integer form the integer ones;
// callers try the float form first. Reads the records, keeps nothing.
namespace PageHitTest {

RtAnnoBase *annoAtPointF(const RtPage *page, POINT_F point);
RtAnnoBase *annoAtPoint(const RtPage *page, tagPOINT point);

// Whether p is near the segment from a to b: the two distances from p to the ends, each truncated,
// add up to within 5 of the truncated length of the segment (both bounds strict).
bool nearSegmentF(POINT_F p, POINT_F a, POINT_F b);
bool nearSegment(tagPOINT p, tagPOINT a, tagPOINT b);

} // namespace PageHitTest
