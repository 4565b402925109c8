#pragma once
// Strict command lines for every program of the station. An unknown option, a missing value, a
// value that is not a number or lies out of its range ends the program at once with one line
// naming the problem and exit code 2; `--help` prints the help of the (sub)command and exits 0.
// Nothing is ever silently ignored: a typo must not quietly make a different picture.

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace station::cli {

inline constexpr int kUsageExit = 2;

// Parses `args` (without the program name) into `app`. Returns nothing when the program goes
// on, else its exit code: 0 after help was printed on `out`, 2 after one line on `err` that
// starts with `program` (and the subcommand, when one was chosen).
std::optional<int> parse(CLI::App& app, const std::vector<std::string>& args,
                         std::string_view program, std::ostream& out, std::ostream& err);

// A number between `low` and `high` inclusive; `what` names it in the refusal ("a latitude").
CLI::Validator within(double low, double high, std::string what);
// A whole number between `low` and `high` inclusive (rejects 2.5 and 1e3 alike).
CLI::Validator wholeWithin(long long low, long long high, std::string what);
// One of `words`, spelt exactly; `what` names it in the refusal ("a kind of picture").
CLI::Validator oneOf(std::vector<std::string> words, std::string what);
// A slot time: twelve digits yyyymmddhhmm of a real UTC date and time.
CLI::Validator slotTime();

}  // namespace station::cli
