#pragma once
// Where a test finds the sources and the build tree: MW_SOURCE_DIR / MW_BINARY_DIR when set (a test
// program moved away from its build), else the folders it was built from, so a test program run by
// hand needs no environment. The build folders come in as MW_TEST_SOURCE_DIR / MW_TEST_BINARY_DIR.
#include <cstdlib>
#include <string>

namespace mw::test {

inline std::string TestSourceDir() {
    if (const char* s = std::getenv("MW_SOURCE_DIR"); s && *s) return s;
#ifdef MW_TEST_SOURCE_DIR
    return MW_TEST_SOURCE_DIR;
#else
    return ".";
#endif
}

inline std::string TestBinaryDir() {
    if (const char* s = std::getenv("MW_BINARY_DIR"); s && *s) return s;
#ifdef MW_TEST_BINARY_DIR
    return MW_TEST_BINARY_DIR;
#else
    return ".";
#endif
}

}  // namespace mw::test
