// The suite's entry point.
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
    // A server killed mid-answer must not take the test process with it.
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
