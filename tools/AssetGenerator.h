// AssetGenerator: paints and synthesises every asset of the table and assembles the
// runnable folder (pictures, sounds, font, settings, rules and script).
#pragma once
#include <string>
#include <vector>

#include "FontFace.h"
#include "Image.h"
#include "ScenePainter.h"

struct GeneratorPaths {
    std::string data;        // source data/ folder (Driftfall.ini, startup.lua, CONFIG/)
    std::string out;         // the assembled folder
    std::string font;        // the TrueType font to install as RES/pakenham.ttf
    std::string fontLicence; // its licence, installed beside it
};

class AssetGenerator {
public:
    explicit AssetGenerator(const GeneratorPaths& paths) : m_paths(paths) {}

    // Writes everything; false (with a message on stderr) on the first failure.
    bool Run();

private:
    bool CopyDataFiles();
    bool MakePictures();
    bool MakeSounds();
    Image Paint(const std::string& path);
    bool Write(const std::string& rel, const Image& img, bool keyed);

    GeneratorPaths m_paths;
    FontFace m_font;
    Playfield m_field;
    Image m_mainMenu, m_gameMenu, m_dialog;
};

bool MakeFolder(const std::string& path);
bool CopyFile(const std::string& from, const std::string& to);
