#pragma once
// A `tesmar` subcommand run in process, with what it printed.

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

}  // namespace testing_support
