// Fuzz target: the settings reader.  The file is loaded as the application loads its
// settings, then every key the engine and the game read is read through every accessor
// (numbers, text into small and large buffers, points), the sections and variables are
// walked, and the store is closed, which saves it when reading exported the defaults.
#include "fuzz/FuzzFile.h"
#include "foundation/CxOption.h"
#include "foundation/kivmisc.h"

#include <cstring>

namespace {

// Writes each input to a temporary .ini file, opens it as a CxOptions store and drives the store's
// readers over it. The key table supplies the typed reads, while a second pass walks whatever
// sections and variables the input itself defined. The results go into a sum that is then
// discarded, since the reading itself is the test.
struct Key {
    const char* section;
    const char* key;
};

// Each pair goes through all five accessors whatever kind of value it normally holds, so a numeric
// key is also read as text and as a point.
const Key kKeys[] = {
    {"Driftfall", "TitleScreenTimeOut"},
    {"Driftfall", "MusicVolume"},
    {"Driftfall", "SoundEffectVolume"},
    {"MainMenu", "SnowRate"},
    {"MainMenu", "SkySpeed"},
    {"MainMenu", "SkyUpdateFrequency"},
    {"Startup", "InstallPath"},
    {"Startup", "CDPath"},
    {"OptionController", "Export"},
    {"Engine", "CacheDir"},
    {"Engine", "FullScreen"},
    {"Engine", "RandomNumberSeed"},
    {"Engine", "UseCustomCursor"},
    {"Engine", "UseDirectDraw"},
    {"Engine", "UseDirectSound"},
    {"Engine", "UseCursorThread"},
    {"Engine", "CursorUpdateFrequency"},
    {"Engine.Game", "AllowCommandConsole"},
    {"Engine.Game", "CommandConsoleHeight"},
    {"Engine.Game", "LuaStackSize"},
    {"Engine.Game", "MaxRooms"},
    {"Engine.Game", "RoomStackSize"},
    {"Engine.Game", "UseBlueScreenError"},
    {"Engine.Game.CommandConsole", "MaxOutputHistory"},
    {"Engine.Game.CommandConsole", "MaxCommandHistory"},
    {"Engine.Sound", "BitsPerSample"},
    {"Engine.Sound", "Frequency"},
    {"Engine.Sound", "MasterVolume"},
    {"Engine.Sound", "MixFragmentCount"},
    {"Engine.Sound", "NumChannels"},
    {"Engine.Sound", "NumQueues"},
    {"Engine.Debug", "AbortsOn"},
    {"Engine.Debug", "MessageBoxOn"},
    {"Engine.Debug", "DebugLevel"},
    {"Engine.Debug", "ShowIO"},
    {"Engine.Debug", "MessageSpy"},
    {"Engine.Debug", "UseDebugBreak"},
    {"Engine.Debug", "LogFile"},
    {"Engine.Debug", "LogWindow"},
    {"Engine.Debug", "LogFileName"},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pfnErrorHandler = nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared before the store and therefore destroyed after it, so the file is still on disk
    // when the store closes.
    fuzzfile::InputFile file(data, size, ".ini");
    CxOptions options;
    if (options.Open(file.Path()) != 0)
        return 0;
    size_t sum = 0;
    for (const Key& k : kKeys) {
        int32_t n = 0;
        float f = 0;
        // Holds three characters and a terminator, so even the fallback text "default" does not
        // fit; the 260-byte buffer has room for it.
        char small[4];
        char large[260];
        ST_POINT pt = {0, 0};
        const ST_POINT def = {1, 2};
        options.GetInt(k.section, k.key, &n, 7);
        options.GetFloat(k.section, k.key, &f, 1.5f);
        options.GetString(k.section, k.key, small, "default", sizeof small);
        options.GetString(k.section, k.key, large, "default", sizeof large);
        options.GetPoint(k.section, k.key, &pt, &def);
        // strlen relies on GetString having terminated both buffers, even when the text was cut.
        // Masking with 1 keeps negative numbers at 0 or 1 before the cast: -1 adds 1, not a huge
        // size_t.
        sum += static_cast<size_t>(n & 1) + std::strlen(small) + std::strlen(large) + (f > 0) +
               static_cast<size_t>(pt.x & 1);
    }
    CxString name;
    // Both calls write the section name into the same string, and a zero result ends the walk.
    for (int more = options.GetFirstSection(name); more; more = options.GetNextSection(name)) {
        CxOptionSection* section = options.FindSection(name);
        if (!section)
            continue;
        for (CxOptionVariable* v = section->GetFirstVariable(); v; v = section->GetNextVariable())
            sum += std::strlen(v->m_strKey) + std::strlen(v->m_strValue);
    }
    (void)sum;
    options.Close();
    return 0;
}
