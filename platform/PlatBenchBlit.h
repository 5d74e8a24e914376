// SDL's own surface blits as a reference for the benchmarks (library
// kivplatform_testing): RGB565 views over the caller's pixel memory.
#pragma once
#include <cstdint>

struct PlatBenchSurface;

// A view of width x height RGB565 pixels at bits (pitch bytes per row); null on failure.
PlatBenchSurface* PlatBenchWrap565(void* bits, int width, int height, int pitch);
void PlatBenchFree(PlatBenchSurface* surface);
// How the next blits from src draw: keyed skips the key colour; alpha < 0 copies,
// 0 to 255 blends with that constant alpha.
void PlatBenchSetBlitMode(PlatBenchSurface* src, bool keyed, uint16_t key, int alpha);
// Blits the whole of src to the top-left of dest: 1 when done, else 0 (PlatBenchError says why).
int PlatBenchBlit(PlatBenchSurface* src, PlatBenchSurface* dest);
const char* PlatBenchError();
