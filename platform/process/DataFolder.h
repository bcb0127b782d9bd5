// Where the files that come with the program are found.
#pragma once

#include <string>

namespace platform {

// The program's data folder: <prefix>/share/vemosss when installed, the "data" folder beside the program in
// the build tree.
std::string DataDirectory();

// A file that comes with the program, named by its place beside the program: that path when the file is
// there (the build tree), else the file of that name in the data folder (installed).
std::string ShippedFile(const std::string& besideProgram);

} // namespace platform
