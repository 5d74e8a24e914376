// Fuzz target: the Targa reader, through the surface's Load as pictures are loaded,
// once into the file's own format and once converted to a 16-bit screen format.
#include "fuzz/FuzzFile.h"
#include "foundation/kivmisc.h"
#include "graphics/CxSurf.h"
#include "graphics/KivImageFilters.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pfnErrorHandler = nullptr;
    RegisterImageFilter(".tga", LoadTarga, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfile::InputFile file(data, size, ".tga");
    const uint8_t formats[] = {0, KIV_PF_565};
    for (uint8_t format : formats) {
        g_nScreenPixelFormat = format;
        CxDrawSurface surface;
        if (surface.Load(file.Path(), 0) != 0)
            break;
        // Every pixel of a loaded picture can be read.
        uint32_t sum = 0;
        for (int32_t y = 0; y < surface.GetHeight(); y++)
            for (int32_t x = 0; x < surface.GetWidth(); x++)
                sum += surface.GetPixel(x, y);
        (void)sum;
    }
    g_nScreenPixelFormat = 0;
    return 0;
}
