// ContactSheet: one picture that shows every generated picture and sound for review.
#pragma once
#include <string>

class ContactSheet {
public:
    // Reads the assembled folder and writes the sheet as a 16-bit Targa.
    static bool Write(const std::string& outFolder, const std::string& file);
};
