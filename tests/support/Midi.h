// Writes a small MIDI file for tests.
#pragma once

#include <fstream>
#include <string>

// One piano note of a quarter second, then the end of the track.
inline void WriteMidi(const std::string& path) {
    const unsigned char track[] = {0x00, 0xC0, 0x00, 0x00, 0x90, 0x3C, 0x64, 0x30,
                                   0x80, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    std::ofstream f(path, std::ios::binary);
    const unsigned char header[] = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                                    1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, sizeof track};
    f.write(reinterpret_cast<const char*>(header), sizeof header);
    f.write(reinterpret_cast<const char*>(track), sizeof track);
}
