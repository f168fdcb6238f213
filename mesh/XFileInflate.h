#pragma once
// The body of a compressed .x file ("tzip": compressed text, "bzip": compressed binary tokens). After
// the 16-byte header come a u32 total size, then MSZIP blocks back to back, each:
//   u16 uncompressed size, u16 compressed size (counting the signature), "CK", raw DEFLATE data.
// Every block is a DEFLATE stream of its own whose history is the output of the block before it (up to
// 32 KB), so each is inflated with that output as its dictionary. The total size is the inflated body
// alone or, as some writers count it, the body plus the 16 header bytes; both are accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

// Bodies larger than this are refused: fish meshes are a few hundred kilobytes.
constexpr uint32_t kMaxInflatedXBody = 64u << 20;

// `data`/`size`: the bytes after the 16-byte header. False with a short reason on anything malformed.
bool InflateXFileBody(const uint8_t* data, size_t size, std::vector<uint8_t>& body, const char** reason);
