#pragma once

#include "frameworks/libPramoxOSX/include/RtAnno.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

// One page of a shared document or whiteboard. The library owns it while its document is open.
struct RtPage
{
    uint32_t m_pageId = 0; // 0, 1, 2 … in page order
    std::string m_title;
    char m_kind = 0;
    int16_t m_width = 0;  // page points
    int16_t m_height = 0; // page points
    std::string m_text1;
    std::string m_text2;
    std::string m_text3;
    std::string m_text4;
    std::string m_xml;  // the page's XML description
    int32_t m_step = 0; // current animation step
    std::string m_swf;  // the page's SWF data, bytes
    char m_reserved = 0;
    std::list<RtAnnoBase *> m_annos; // the page's annotations, owned by the library
};

// One shared document or whiteboard. The library owns it while it is open.
struct RtDocument
{
    std::vector<RtPage *> m_pages; // in page order
    uint32_t m_docId = 0;
    int32_t m_type = 0; // 48 the room's whiteboard, 64 a whiteboard a user added, others documents
    std::string m_name; // possibly percent-escaped
    int64_t m_ownerId = 0;
    uint8_t m_saved = 0;     // saved on the server
    uint8_t m_published = 0; // published to the class
    uint32_t m_reserved = 0;
};

// One media file played for the class.
struct LiveodItem
{
    int32_t m_type = 0; // 1 a local file, 2 and 3 server files
    std::string m_id;   // "<name>*<player's user id>….<extension>"
    std::string m_name; // file name without extension
    int32_t m_repeat = 0;
    uint32_t m_totalTime = 0; // milliseconds
    uint32_t m_position = 0;  // milliseconds
};
