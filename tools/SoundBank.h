// SoundBank: synthesises every sound of the game as 16-bit mono samples at 22050 Hz.
#pragma once
#include <string>
#include <vector>

class SoundBank {
public:
    // The samples of a sound by its file name ("click.wav", ...); empty for an unknown name.
    static std::vector<float> Make(const std::string& name);
};
