// Tests that need a tool or a service of the machine (a display server, a sound
// device, PostgreSQL, Python): outside continuous integration a missing one skips the
// test and says why; under CI it fails, since a green run must never hide a missing
// install step. CI is "set" when the variable CI is neither empty, "0" nor "false".
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace test {

[[nodiscard]] inline bool underCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "0" && std::string(ci) != "false";
}

}  // namespace test

// In a test body: skips (outside CI) or fails (under CI) unless `present`.
#define PRISMA_REQUIRE(present, why)                                            \
    do {                                                                        \
        if (!(present)) {                                                       \
            if (::test::underCi()) FAIL() << "required under CI: " << (why);    \
            GTEST_SKIP() << (why);                                              \
        }                                                                       \
    } while (0)
