// The PNG reader used to combine the preview sheets (stb_image, private to this file).
#include "content/generator/PngRead.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "stb_image.h"

namespace content {

CImage ReadPngFile(const std::string& path)
{
    int w = 0, h = 0, n = 0;
    unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!rgba)
        return {};
    CImage img(w, h);
    for (int i = 0; i < w * h; ++i)
        img.Pixels()[size_t(i)] = Argb(rgba[i * 4 + 3], rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    stbi_image_free(rgba);
    return img;
}

} // namespace content
