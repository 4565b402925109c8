#pragma once
// A `tesmar` subcommand run in process, with what it printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "viewer/cli/cli.h"

namespace testing_support {

struct TesmarRun {
    int code;
    std::string out, err;
};

inline TesmarRun runTesmar(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = tesmar::runCli(args, out, err);
    return {code, out.str(), err.str()};
}

// A refusal as every command gives it: nothing on stdout, one line on stderr.
inline testing::AssertionResult saidInOneLine(const TesmarRun& r) {
    if (!r.out.empty()) return testing::AssertionFailure() << "stdout holds " << r.out;
    if (std::count(r.err.begin(), r.err.end(), '\n') != 1)
        return testing::AssertionFailure() << "stderr is not one line: " << r.err;
    return testing::AssertionSuccess();
}

}  // namespace testing_support
