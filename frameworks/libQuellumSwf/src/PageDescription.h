#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quellum {

// What the player reads from a page's XML description: the root element "page" with its id, size
// in page points and number of animation steps (attributes that are missing or not numbers read
// as 0). The description is data: a document type declaration, an entity reference, more than
// maxDepth nested elements, more than maxBytes or malformed XML make it unreadable, and nothing in
// it is fetched.
struct PageDescription
{
    uint32_t id = 0;
    int width = 0;
    int height = 0;
    int steps = 0;
};

constexpr int PageDescriptionMaxDepth = 32;
constexpr std::size_t PageDescriptionMaxBytes = 1u << 20;

std::optional<PageDescription> readPageDescription(std::string_view xml);

} // namespace quellum
