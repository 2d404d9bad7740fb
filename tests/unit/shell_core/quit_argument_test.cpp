/*
 * Tests has_quit_argument, which looks for an element equal to --quit anywhere in the argument
 * list, the first one included.
 */
#include <gtest/gtest.h>

#include "main/windows.hpp"

namespace talvex {
namespace {

TEST(QuitArgument, MatchesTheWholeArgumentByteForByte) {
    // The explicit length 7 keeps the trailing zero byte in the string; without it the argument
    // would equal --quit and match.
    struct Case {
        std::vector<std::string> args;
        bool quit;
    } cases[] = {
        {{"/usr/bin/talvex-desktop", "--quit"}, true},
        {{"/usr/bin/talvex-desktop", "a", "--quit", "b"}, true},
        {{"--quit"}, true},
        {{"/usr/bin/talvex-desktop"}, false},
        {{"/usr/bin/talvex-desktop", "--QUIT"}, false},
        {{"/usr/bin/talvex-desktop", "--quit=1"}, false},
        {{"/usr/bin/talvex-desktop", "-quit"}, false},
        {{"/usr/bin/talvex-desktop", "--quit "}, false},
        {{"/usr/bin/talvex-desktop", std::string("--quit\0", 7)}, false},
        {{"/usr/bin/talvex-desktop", "\xff--quit"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_quit_argument(c.args), c.quit) << c.args.back();
}

}  // namespace
}  // namespace talvex
