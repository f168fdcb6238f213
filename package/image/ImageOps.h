#pragma once
// Operations on decoded pictures that the texture path applies between decoding and upload.
#include "package/image/Image.h"

// Every pixel exactly equal to `key` (ARGB; opaque sources have alpha 0xFF) becomes 0x00000000,
// transparent black. A key of 0 means none and changes nothing. Returns the number of pixels keyed.
size_t ApplyColourKey(CImage& image, uint32_t key);

// Resamples to width x height with a triangle (tent) filter, separably. Each output pixel weighs the
// source pixels within one output pixel's footprint (at least one source pixel) by distance, so a
// reduction averages like a box filter with soft edges and an enlargement interpolates linearly.
// Channels are filtered as stored (straight alpha); edges are clamped. Equal sizes copy the image.
// Returns false (image unchanged) when the target size breaks the limits.
bool ResizeTriangle(const CImage& source, uint32_t width, uint32_t height, CImage& target);
