/*
 * Keeps a table of test runners keyed by file base name and dispatches to one chosen by the first
 * command-line argument.
 */
#include "test_registry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, test_registry::Runner>& runners() {
    static std::map<std::string, test_registry::Runner> all;
    return all;
}

}  // namespace

bool test_registry::add(const char* sourceFile, Runner runner) {
    std::string name = sourceFile;
    // Keeps the text after the last slash ("tests/views/order_test.cpp" gives "order_test.cpp");
    // with no slash, npos + 1 is 0 and the whole text stays.
    name = name.substr(name.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    // A second file with the same base name replaces the first.
    runners()[name] = runner;
    return true;
}

// The first argument names the test file to run; the rest goes to QtTest as usual.
int main(int argc, char* argv[]) {
    const auto found = argc > 1 ? runners().find(argv[1]) : runners().end();
    if (found == runners().end()) {
        std::fprintf(stderr, "usage: %s TEST [QtTest options]\ntests:", argv[0]);
        for (const auto& [name, runner] : runners()) std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // "tests order_test -v2" reaches the runner as {"tests", "-v2"} with a count of 2, so QtTest
    // parses its options as usual.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
