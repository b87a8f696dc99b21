#pragma once
// Where the tree and the built programs are, for tests that run binaries or
// read files of the tree. The environment overrides the built-in paths.
#include <cstdlib>
#include <string>

namespace testing_support {

inline std::string SourceDir() {
    if (const char* e = std::getenv("TARVEL_SOURCE_DIR")) return e;
    return TARVEL_SOURCE_DIR;
}

inline std::string BinDir() {
    if (const char* e = std::getenv("TARVEL_BIN_DIR")) return e;
    return TARVEL_BIN_DIR;
}

} // namespace testing_support
