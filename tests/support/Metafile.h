// Writes placeable Windows metafiles for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace metafile {

inline void Put16(std::string& out, int v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t v) {
    Put16(out, static_cast<int>(v & 0xFFFF));
    Put16(out, static_cast<int>(v >> 16));
}
inline std::string Record(int function, const std::string& parameters) {
    std::string out;
    Put32(out, static_cast<std::uint32_t>(3 + parameters.size() / 2));
    Put16(out, function);
    return out + parameters;
}

} // namespace metafile

// `lines` lines of text in an outline font over a 1000 x 1000 unit picture: slow to draw, a few seconds
// for every hundred lines.
inline std::string TextHeavyMetafile(int lines) {
    using namespace metafile;
    std::string records, p;
    auto add = [&](int function, const std::string& parameters) { records += Record(function, parameters); };
    Put16(p, 8); // anisotropic mapping
    add(0x0103, p);
    p.clear();
    Put16(p, 1000), Put16(p, 1000);
    add(0x020C, p); // window extent
    p.clear();
    for (int v : {-40, 0, 0, 0, 400}) Put16(p, v);
    p += std::string(8, '\0') + std::string("Times New Roman\0", 16);
    add(0x02FB, p); // a font
    p.clear();
    Put16(p, 0);
    add(0x012D, p); // selected
    std::string text;
    for (int i = 0; i < 6; ++i) text += "Lorem ipsum dolor sit amet consectetur ";
    for (int i = 0; i < lines; ++i) {
        p.clear();
        Put16(p, static_cast<int>(text.size()));
        p += text;
        Put16(p, (i * 7) % 1000), Put16(p, (i * 13) % 1000);
        add(0x0521, p); // text out
    }
    records += Record(0, {});
    std::string out;
    Put32(out, 0x9AC6CDD7u); // placeable header: key, handle, bounds, units per inch, reserved
    for (int v : {0, 0, 0, 1000, 1000, 1440}) Put16(out, v);
    Put32(out, 0);
    int checksum = 0;
    for (std::size_t i = 0; i < out.size(); i += 2)
        checksum ^= static_cast<std::uint8_t>(out[i]) | static_cast<std::uint8_t>(out[i + 1]) << 8;
    Put16(out, checksum);
    std::string header;
    Put16(header, 1), Put16(header, 9), Put16(header, 0x300);
    Put32(header, static_cast<std::uint32_t>((18 + records.size()) / 2));
    Put16(header, 1);
    Put32(header, static_cast<std::uint32_t>(3 + (text.size() + 6) / 2)); // the largest record
    Put16(header, 0);
    return out + header + records;
}
