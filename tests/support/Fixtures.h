// The test files that live in tests/fixtures, and the optional third-party corpora beside the clone.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// A fixture's path. A missing fixture fails the test here: a test that expects a file to be refused would
// otherwise pass by reading nothing.
inline std::string Fixture(const std::string& relative) {
    std::string path = std::string(VEMOSSS_FIXTURES) + "/" + relative;
    if (!std::filesystem::is_regular_file(path)) ADD_FAILURE() << "missing test fixture " << path;
    return path;
}

// A fixture's bytes (empty, and a failure, when it is missing).
inline std::string FixtureBytes(const std::string& relative) {
    std::ifstream in(Fixture(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The whole-corpus folder when it is there. The sweeps over it are extras: without it they skip.
inline std::optional<std::string> Corpora() {
    if (!std::filesystem::is_directory(VEMOSSS_CORPORA)) return std::nullopt;
    return std::string(VEMOSSS_CORPORA);
}

inline constexpr const char* kNoCorpora = "no third-party corpora at " VEMOSSS_CORPORA
                                          " (configure with -DVEMOSSS_CORPORA=FOLDER to run this sweep)";
