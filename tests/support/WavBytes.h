// Builds RIFF WAVE files byte by byte for the sound tests, so that sizes and fields
// can be made to lie.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace wavbytes {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v);
    Put16(b, v >> 16);
}

const uint32_t kTrueSize = 0xFFFFFFFF; // "write the body's real size"

// A chunk: identifier, size (the body's, unless told otherwise), body, pad byte.
inline Bytes Chunk(const char* id, const Bytes& body, uint32_t size = kTrueSize)
{
    Bytes b(id, id + 4);
    Put32(b, size == kTrueSize ? static_cast<uint32_t>(body.size()) : size);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

// A "fmt " body; extra bytes follow the 16 common ones.
inline Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                 const Bytes& extra = {})
{
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * blockAlign);
    Put16(b, blockAlign);
    Put16(b, bits);
    b.insert(b.end(), extra.begin(), extra.end());
    return b;
}

inline Bytes Pcm16(const std::vector<int16_t>& values)
{
    Bytes b;
    for (int16_t v : values)
        Put16(b, static_cast<uint16_t>(v));
    return b;
}

// "RIFF", size (the rest's, unless told otherwise), "WAVE" and the chunks.
inline Bytes Riff(std::initializer_list<Bytes> chunks, uint32_t size = kTrueSize)
{
    Bytes rest;
    for (const Bytes& c : chunks)
        rest.insert(rest.end(), c.begin(), c.end());
    Bytes b = {'R', 'I', 'F', 'F'};
    Put32(b, size == kTrueSize ? static_cast<uint32_t>(rest.size() + 4) : size);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// A 16-bit PCM file of interleaved values.
inline Bytes Pcm16Wav(uint32_t rate, uint16_t channels, const std::vector<int16_t>& values)
{
    return Riff(
        {Chunk("fmt ", Fmt(1, channels, rate, static_cast<uint16_t>(2 * channels), 16)), Chunk("data", Pcm16(values))});
}

} // namespace wavbytes
