/*
 * Runs the decode helper on a netCDF file with arguments built from the request, and accepts its
 * answer only when it matches the request. The answer must hold exactly the variables asked, in
 * their order, with the asked extremes flag and the sampling the request implies for each
 * variable's shape. expectedSampling must count rows and columns as the helper does, or every
 * answer is refused.
 */
#include "viewer/formats/netcdf_reader.h"

#include "common/child_process.h"

namespace tesmar::formats {

namespace {

namespace fs = std::filesystem;
using R = station::Result<std::vector<NetcdfVariable>>;

// What the request expects of each variable's sampling, given its shape.
NetcdfSampling expectedSampling(const NetcdfRequest& request, long rows, long columns) {
    NetcdfSampling s;
    // With neither every nor block the sampling stays at zero rows and columns, so only the
    // headers are expected. every wins over block, as in netcdfArguments.
    if (request.every) {
        s.rowStep = (*request.every)[0];
        s.columnStep = (*request.every)[1];
        // The rows hit by the step, rounded up. Example: 4091 rows at step 6 give 4090 / 6 + 1 =
        // 682 rows, the last being row 4086.
        s.rows = (rows - 1) / s.rowStep + 1;
        s.columns = (columns - 1) / s.columnStep + 1;
    } else if (request.block) {
        const auto& b = *request.block;
        s.firstRow = b.firstRow;
        s.firstColumn = b.firstColumn;
        s.rows = b.rows;
        s.columns = b.columns;
    }
    return s;
}

}  // namespace

std::vector<std::string> netcdfArguments(const NetcdfRequest& request) {
    // The variable names come first as plain arguments, then the options.
    std::vector<std::string> args = request.variables;
    if (request.every) {
        args.insert(args.end(), {"--every", std::to_string((*request.every)[0]),
                                 std::to_string((*request.every)[1])});
    } else if (request.block) {
        const auto& b = *request.block;
        args.insert(args.end(),
                    {"--block", std::to_string(b.firstRow), std::to_string(b.firstColumn),
                     std::to_string(b.rows), std::to_string(b.columns)});
    }
    if (request.extremes) args.emplace_back("--extremes");
    return args;
}

R readNetcdf(const fs::path& file, const NetcdfRequest& request) {
    std::error_code ec;
    // These messages name no file, only what is wrong with it.
    if (!fs::exists(file, ec)) return R::failure("is missing");
    if (!fs::is_regular_file(file, ec)) return R::failure("is not a file");
    std::vector<std::string> args{"netcdf", file.string()};
    const auto rest = netcdfArguments(request);
    args.insert(args.end(), rest.begin(), rest.end());
    station::ChildOptions options;
    // The limit is reported below as milliseconds.
    options.timeout = request.limit;
    const auto run = station::runProgram(decodeProgram(), args, options);
    if (!run) return R::failure("the decoder cannot be started: " + run.error());
    if (run->timedOut)
        return R::failure("the decoder took longer than " + std::to_string(request.limit.count()) +
                          " ms");
    if (run->signal != 0)
        return R::failure("the decoder ended on signal " + std::to_string(run->signal));
    if (run->exitCode != 0) {
        // Only the first line of the helper's error output is kept, with its "tesmar-decode: "
        // prefix (15 characters) removed.
        std::string why = run->err.substr(0, run->err.find('\n'));
        if (why.rfind("tesmar-decode: ", 0) == 0) why.erase(0, 15);
        return R::failure(why.empty() ? "the decoder failed" : why);
    }
    auto answer = readNetcdfAnswer(run->out);
    if (!answer) return answer;
    // The count is checked first so the comparison below can index the request's variables by the
    // answer's.
    if (answer->size() != request.variables.size())
        return R::failure("the decoder's answer is malformed: it does not hold every variable");
    for (std::size_t k = 0; k < answer->size(); ++k) {
        const auto& v = (*answer)[k];
        if (v.name != request.variables[k] || v.extremesAsked != request.extremes ||
            expectedSampling(request, v.rows, v.columns) != v.sampling)
            return R::failure("the decoder's answer is malformed: it is not what was asked");
    }
    return answer;
}

}  // namespace tesmar::formats
