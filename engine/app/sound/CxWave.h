// The sound that makes sound: CxSound's device operations over the platform sound
// layer (one sample handle per started play), with the data forms, playback rate and
// device volume, the WAV information reader, IMA ADPCM conversion and the in-place
// effects reverse and tremolo.  This file also holds the sound system's device: the
// layer's start-up and its driver, which StartSound and StopSound drive.
#pragma once
#include "app/sound/CxSound.h"

#include <cstddef>
#include <cstdint>

struct PlatSoundDriver;
struct PlatSoundSample;

// What GetWaveInfo finds in the data.
struct ST_WAVEINFO {
    uint32_t nFormat;     // always 0
    const uint8_t* pData; // first sample (inside the sound's data)
    uint32_t nRate;       // Hz
    uint32_t nLength;     // bytes of sample data
    uint32_t nSamples;    // every channel's samples counted (IMA ADPCM: frames)
    uint16_t nBits;       // per sample (4 for IMA ADPCM)
    uint16_t nChannels;
    uint32_t nADPCM; // 1 for IMA ADPCM (format tag 0x11)
};

// Raw data (KIV_SOUND_RAW): 16-bit mono at this rate.
const uint32_t KIV_RAW_SOUND_RATE = 22000;
const uint16_t KIV_WAVE_FORMAT_IMA_ADPCM = 0x11;

class CxWave : public CxSound {
public:
    CxWave();
    ~CxWave() override;

    // As CxSound's, only while a device is open.
    int32_t Load(const char* path) override;
    int32_t Unload() override;
    int32_t Update() override;
    // A device sample exists.
    int IsPlaying() override;
    // No sample, or its play has ended.
    int IsDone() override;
    // Also the level of a playing sample.
    int32_t SetVolume(int32_t volume) override;

    int StartPlayback() override;
    void ReleasePlayback() override;
    void PausePlayback() override;
    void ResumePlayback() override;

    // In-place effects on loaded 8- or 16-bit data (IMA ADPCM is decompressed first
    // and compressed again afterwards); other widths give error 13.
    virtual int32_t Reverse();
    // gain(i) = (sin(i * w + phase) + 1) * 0.5 * depth + (1 - depth) for 8-bit data,
    // (sin(i * w + phase) + 1.2) * 0.4 * depth + (1 - depth) for 16-bit data, with
    // w = frequency * 2 pi / rate and i the frame.
    virtual int32_t ApplyTremolo(float frequency, float phase, float depth);
    // Whole RIFF files between PCM and IMA ADPCM: error 13 when the layer refuses
    // the data, 1 when the result cannot be stored.
    virtual int32_t CompressADPCM();
    virtual int32_t DecompressADPCM();
    virtual int IsCompressed();
    // Zeroes the record, then fills it from the loaded data: raw data, or a RIFF
    // WAVE file (error 10 "Invalid WAV File" when the data are none).
    virtual int32_t GetWaveInfo(ST_WAVEINFO* info);
    // Hz for every start (-1: the data's own rate); a playing sample takes it at once.
    virtual void SetPlaybackRate(int32_t rate);
    // The playing sample's rate; 0 without one.
    virtual int32_t GetPlaybackRate();

    PlatSoundSample* m_hSample; // the device sample while started
    int32_t m_nRateOverride;

private:
    // Hands the locked data to the new sample by data form; error 10 for data whose
    // header or tag runs past their end, or that the sound layer refuses.
    int32_t SetSampleData();
    // Error 10: what the data were taken for, with the sound layer's reason.
    int32_t RefusedByLayer(const char* what);
    // Stops and releases the sample, keeping the data.
    void FreeSample();
    // The data as 8- or 16-bit PCM for an in-place effect (IMA ADPCM decompressed;
    // *wasCompressed says so), the samples at byte *offset.  0, -1 without data, or
    // the error code (13 for other widths).
    int32_t OpenPcm(const char* operation, ST_WAVEINFO* info, size_t* offset, int* wasCompressed);
    int32_t ClosePcm(int wasCompressed);
    int32_t ConvertAdpcm(int compress);
};

// The size of an ID3 version 2.3 tag at the start of the data (10 + the tag's 28-bit
// size), else 0.  It may exceed the data: the caller checks.
uint32_t SkipID3Tag(const uint8_t* data, size_t size);

// The driver StartSound opened; null without one.
extern PlatSoundDriver* g_pSoundDriver;
