// WavWriter: writes 16-bit mono PCM RIFF WAVE files at 22050 Hz.
#pragma once
#include <string>
#include <vector>

constexpr int kSampleRate = 22050;

// Samples are floats in -1..1; they are clipped and rounded to 16 bits.
bool WriteWav(const std::string& path, const std::vector<float>& samples);
