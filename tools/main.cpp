// assetgen: makes the game's pictures and sounds and assembles the runnable folder.
//   assetgen --data DIR --out DIR --font FILE --licence FILE
//   assetgen --contact-sheet FILE.tga [--out DIR]
#include <cstdio>
#include <cstring>
#include <string>

#include "AssetGenerator.h"
#include "ContactSheet.h"

#ifndef ASSETGEN_DEFAULT_OUT
#define ASSETGEN_DEFAULT_OUT "out"
#endif

int main(int argc, char** argv)
{
    GeneratorPaths paths;
    paths.out = ASSETGEN_DEFAULT_OUT;
    std::string sheet;
    // Options come in pairs: a name and its value.
    for (int i = 1; i < argc; i += 2) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v) {
            std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--data")
            paths.data = v;
        else if (a == "--out")
            paths.out = v;
        else if (a == "--font")
            paths.font = v;
        else if (a == "--licence")
            paths.fontLicence = v;
        else if (a == "--contact-sheet")
            sheet = v;
        else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (!sheet.empty())
        return ContactSheet::Write(paths.out, sheet) ? 0 : 1;
    if (paths.data.empty() || paths.font.empty() || paths.fontLicence.empty()) {
        std::fprintf(stderr, "usage: assetgen --data DIR --out DIR --font FILE --licence FILE\n"
                             "       assetgen --contact-sheet FILE.tga [--out DIR]\n");
        return 2;
    }
    AssetGenerator gen(paths);
    return gen.Run() ? 0 : 1;
}
