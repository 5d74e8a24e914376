// IMA ADPCM in the WAV layout (format tag 0x11): decoding to 16-bit frames, and
// whole-file conversion between 16-bit PCM and ADPCM.
//
// A block starts with one 4-byte header per channel (first sample as int16, step
// index, reserved byte), then 4-byte words that take turns among the channels; each
// word holds 8 samples of its channel, low nibble first.
#include "platform/PlatSoundInternal.h"

#include <cstdlib>

namespace {

// Both directions share one predictor model: the encoder picks a nibble and then runs the
// decoder's ApplyNibble on it, so its state follows what a decoder will rebuild. Between block
// headers, ApplyNibble is what moves the predictor and the step index. FramesInBlock and
// NibbleOffset hold the block geometry, and encoding and decoding must agree on them. The two
// whole-file calls check the WAV information, convert into a temporary buffer, pass that to
// PlatWriteWav and free it before they return.
const int16_t kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the whole nibble. Magnitudes 0 to 3 shrink the step by one index, 4 to 7 grow it by 2
// to 8; the sign bit has no influence, so the second half repeats the first.
const int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Running state of one channel. The predictor is wider than a sample so that a sum past the 16-bit
// range can be clamped instead of wrapping.
struct Channel {
    int32_t predictor = 0;
    int index = 0;
};

// Keeps an index inside kStepTable. It also guards the index byte of a block header, where 200
// would become 88.
int ClampIndex(int index) { return index < 0 ? 0 : (index > 88 ? 88 : index); }

// diff = step/8 + step*b2 + step/2*b1 + step/4*b0, sign from b3.
int16_t ApplyNibble(Channel& c, int nibble)
{
    // The step is read before the index moves. From predictor 0 and index 0 (step 7), nibble 7
    // gives 0 + 7 + 3 + 1 = 11, so the predictor becomes 11 and the index 8, which makes the next
    // step 16.
    int32_t step = kStepTable[c.index];
    int32_t diff = step >> 3;
    if (nibble & 4)
        diff += step;
    if (nibble & 2)
        diff += step >> 1;
    if (nibble & 1)
        diff += step >> 2;
    c.predictor += (nibble & 8) ? -diff : diff;
    if (c.predictor > 32767)
        c.predictor = 32767;
    else if (c.predictor < -32768)
        c.predictor = -32768;
    c.index = ClampIndex(c.index + kIndexTable[nibble]);
    return static_cast<int16_t>(c.predictor);
}

// The nibble whose decoded step comes nearest below the sample's distance.
int EncodeNibble(Channel& c, int32_t sample)
{
    // With predictor 0, index 0 and sample 10, the step 7 fits and leaves 3, the halved step 3
    // fits and leaves 0, and the last step 1 does not fit. The nibble is 6, which decodes to
    // exactly 10.
    int32_t step = kStepTable[c.index];
    int32_t delta = sample - c.predictor;
    int nibble = 0;
    if (delta < 0) {
        nibble = 8;
        delta = -delta;
    }
    for (int bit = 4; bit; bit >>= 1, step >>= 1) {
        if (delta >= step) {
            nibble |= bit;
            delta -= step;
        }
    }
    // The state advances by the decoded value, not by the sample, so the next nibble also corrects
    // this one's rounding error.
    ApplyNibble(c, nibble);
    return nibble;
}

// Byte offset, from the block's start, of channel ch's k-th coded sample.
size_t NibbleOffset(uint32_t k, int ch, int channels)
{
    // k counts from 0 after the header sample. In stereo, k = 9 of channel 1 lies in the fourth
    // word: 8 + (1 * 2 + 1) * 4 + 0 = 20, in the high nibble.
    return 4u * channels + (static_cast<size_t>(k / 8) * channels + ch) * 4 + (k % 8) / 2;
}

// Frames a block of n bytes holds (n >= the headers): the header sample, then the
// coded samples that every channel has complete.
uint32_t FramesInBlock(size_t n, int channels)
{
    size_t coded = n - 4u * channels;
    // Mono can use each byte of a cut-off block, while stereo needs a whole word from both
    // channels. A 256-byte mono block and a 512-byte stereo block both hold 505 frames.
    if (channels == 1)
        return static_cast<uint32_t>(1 + coded * 2);
    return static_cast<uint32_t>(1 + coded / (4u * channels) * 8);
}

uint32_t BlockAlignFor(int32_t rate, int channels)
{
    // Blocks grow with the rate: 44100 Hz stereo gives scale 4 and 2048 bytes. The cap of 127
    // keeps the stereo size at 65024, which still fits the 16-bit format field.
    int32_t scale = rate / 11025;
    scale = scale < 1 ? 1 : (scale > 127 ? 127 : scale);
    return 256u * channels * static_cast<uint32_t>(scale);
}

// "fmt " body of an IMA ADPCM file: the common fields, extra size 2, frames per block.
void AdpcmFormat(uint8_t fmt[20], int channels, int32_t rate, uint32_t blockAlign, uint32_t perBlock)
{
    PlatPut16(fmt, PLAT_WAV_FORMAT_IMA_ADPCM);
    PlatPut16(fmt + 2, channels);
    PlatPut32(fmt + 4, static_cast<uint32_t>(rate));
    // Average bytes per second, multiplied in 64 bits because rate times block size can exceed 32.
    // For 22050 Hz mono, 22050 * 512 / 1017 gives 11100.
    PlatPut32(fmt + 8, static_cast<uint32_t>(static_cast<uint64_t>(rate) * blockAlign / perBlock));
    PlatPut16(fmt + 12, blockAlign);
    PlatPut16(fmt + 14, 4);
    PlatPut16(fmt + 16, 2);
    PlatPut16(fmt + 18, perBlock);
}

void EncodeBlock(const int16_t* frames, uint32_t count, uint32_t perBlock, int channels, Channel* state, uint8_t* block)
{
    for (int ch = 0; ch < channels; ++ch) {
        Channel& c = state[ch];
        int16_t first = count ? frames[ch] : 0;
        // The header carries the first sample exactly, so the predictor restarts here, while the
        // step index continues from the previous block.
        c.predictor = first;
        PlatPut16(block + 4 * ch, static_cast<uint16_t>(first));
        block[4 * ch + 2] = static_cast<uint8_t>(c.index);
        block[4 * ch + 3] = 0;
        // Coded sample k is frame k + 1. Past count the block is filled with silence, so that it
        // always has its full size.
        for (uint32_t k = 0; k + 1 < perBlock; ++k) {
            int32_t sample = k + 1 < count ? frames[(k + 1) * channels + ch] : 0;
            int nibble = EncodeNibble(c, sample);
            uint8_t& byte = block[NibbleOffset(k, ch, channels)];
            // The even sample assigns the byte and the odd one adds the high nibble, so k has to
            // run upwards.
            byte = (k & 1) ? static_cast<uint8_t>(byte | nibble << 4) : static_cast<uint8_t>(nibble);
        }
    }
}

} // namespace

int PlatDecodeAdpcm(const uint8_t* data, size_t size, int channels, uint32_t blockAlign, uint32_t maxFrames,
                    PlatPcm& out)
{
    out = PlatPcm{};
    if (channels < 1 || channels > 2)
        return PlatSoundFail("ADPCM with %d channels is not supported", channels);
    const size_t headers = 4u * channels;
    if (blockAlign < headers)
        return PlatSoundFail("ADPCM block align %u is below the block headers", blockAlign);

    // Whole blocks first, then a shorter last block if it has at least its headers.
    uint64_t total = static_cast<uint64_t>(size / blockAlign) * FramesInBlock(blockAlign, channels);
    if (size % blockAlign >= headers)
        total += FramesInBlock(size % blockAlign, channels);
    if (total > maxFrames)
        total = maxFrames;
    if (total == 0)
        return PlatSoundFail("The ADPCM data hold no complete block");
    int16_t* frames = static_cast<int16_t*>(std::malloc(total * channels * sizeof(int16_t)));
    if (!frames)
        return PlatSoundFail("Out of memory for %llu decoded frames", static_cast<unsigned long long>(total));

    uint32_t made = 0;
    for (size_t at = 0; at < size && made < total; at += blockAlign) {
        size_t n = size - at < blockAlign ? size - at : blockAlign;
        if (n < headers)
            break;
        const uint8_t* block = data + at;
        uint32_t count = FramesInBlock(n, channels);
        // Trims the block in which the frame limit falls, so the writes stay within the
        // allocation.
        if (count > total - made)
            count = static_cast<uint32_t>(total - made);
        int16_t* dst = frames + static_cast<size_t>(made) * channels;
        for (int ch = 0; ch < channels; ++ch) {
            Channel c;
            c.predictor = static_cast<int16_t>(PlatGet16(block + 4 * ch));
            c.index = ClampIndex(block[4 * ch + 2]);
            dst[ch] = static_cast<int16_t>(c.predictor);
            // Channels are decoded one after the other, each writing only its own slots of the
            // interleaved frames.
            for (uint32_t k = 0; k + 1 < count; ++k) {
                uint8_t byte = block[NibbleOffset(k, ch, channels)];
                dst[(k + 1) * channels + ch] = ApplyNibble(c, (k & 1) ? byte >> 4 : byte & 15);
            }
        }
        made += count;
    }
    // The caller now owns the frames and releases them with PlatPcmFree.
    out.frames = frames;
    out.count = made;
    out.channels = channels;
    return 1;
}

int PlatSoundCompressAdpcm(const PlatWavInfo* info, void** file, size_t* size)
{
    if (!info || !file || !size)
        return PlatSoundFail("ADPCM compression needs WAV information and a result");
    if (info->formatTag != PLAT_WAV_FORMAT_PCM)
        return PlatSoundFail("Only PCM data can be compressed (format tag %u)", info->formatTag);
    // The upper bound keeps the conversion to int32_t below from turning negative.
    if (info->rate == 0 || info->rate > INT32_MAX)
        return PlatSoundFail("Invalid sample rate %u", info->rate);
    PlatPcm pcm;
    if (info->length && !PlatDecodePcm(info->data, info->length, info->bits, info->channels, pcm))
        return 0;
    const int channels = info->channels;
    const int32_t rate = static_cast<int32_t>(info->rate);
    const uint32_t blockAlign = BlockAlignFor(rate, channels);
    const uint32_t perBlock = FramesInBlock(blockAlign, channels);
    const size_t blocks = (static_cast<size_t>(pcm.count) + perBlock - 1) / perBlock;

    // One block is requested even when there are none, because calloc may return null for zero
    // items and that would look like a lack of memory.
    uint8_t* coded = static_cast<uint8_t*>(std::calloc(blocks ? blocks : 1, blockAlign));
    if (!coded) {
        PlatPcmFree(pcm);
        return PlatSoundFail("Out of memory for %zu ADPCM blocks", blocks);
    }
    // Declared outside the loop so that each block starts with the step index the previous one
    // ended on.
    Channel state[2];
    for (size_t b = 0; b < blocks; ++b) {
        uint32_t first = static_cast<uint32_t>(b * perBlock);
        EncodeBlock(pcm.frames + static_cast<size_t>(first) * channels, pcm.count - first, perBlock, channels, state,
                    coded + b * blockAlign);
    }
    uint8_t fmt[20];
    AdpcmFormat(fmt, channels, rate, blockAlign, perBlock);
    // The true frame count goes along because the padded last block can hold more frames than the
    // source.
    int ok = PlatWriteWav(fmt, sizeof fmt, &pcm.count, coded, blocks * blockAlign, file, size);
    std::free(coded);
    PlatPcmFree(pcm);
    return ok;
}

int PlatSoundDecompressAdpcm(const PlatWavInfo* info, void** file, size_t* size)
{
    if (!info || !file || !size)
        return PlatSoundFail("ADPCM decompression needs WAV information and a result");
    if (!info->adpcm || info->bits != 4)
        return PlatSoundFail("Only 4-bit IMA ADPCM data can be decompressed");
    PlatPcm pcm;
    // Decoding stops at info->samples frames even where the blocks hold more.
    if (!PlatDecodeAdpcm(info->data, info->length, info->channels, info->blockAlign, info->samples, pcm))
        return 0;
    uint8_t fmt[16];
    PlatPut16(fmt, PLAT_WAV_FORMAT_PCM);
    PlatPut16(fmt + 2, info->channels);
    PlatPut32(fmt + 4, info->rate);
    PlatPut32(fmt + 8, info->rate * 2u * info->channels);
    PlatPut16(fmt + 12, 2u * info->channels);
    PlatPut16(fmt + 14, 16);
    // The frames as 16-bit little-endian words.
    size_t bytes = static_cast<size_t>(pcm.count) * pcm.channels * 2;
    uint8_t* words = static_cast<uint8_t*>(std::malloc(bytes));
    if (!words) {
        PlatPcmFree(pcm);
        return PlatSoundFail("Out of memory for %zu bytes of PCM", bytes);
    }
    for (size_t i = 0; i < bytes / 2; ++i)
        PlatPut16(words + 2 * i, static_cast<uint16_t>(pcm.frames[i]));
    int ok = PlatWriteWav(fmt, sizeof fmt, nullptr, words, bytes, file, size);
    std::free(words);
    PlatPcmFree(pcm);
    return ok;
}
