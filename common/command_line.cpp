/*
 * Turns an argument list into a CLI11 parse with the station's help layout and refusal wording,
 * and builds the validators the programs attach to options. parse installs the Formatter on the
 * app and on every subcommand, parses, and on a refusal finds the deepest chosen subcommand so the
 * message starts with the whole command name and points to that command's help. The validators all
 * accept by returning an empty string and refuse with one sentence naming the text typed, what it
 * should be and its allowed range or words.
 */
#include "common/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

#include "common/slot_time.h"

namespace station::cli {

namespace {

// The deepest subcommand the arguments chose, for the prefix of a refusal and for its help.
const CLI::App* chosen(const CLI::App& app) {
    // Follows the first chosen subcommand at each level until one has none chosen, so "tesmar show
    // --bad" yields the App of show, and no subcommand yields the app itself.
    const CLI::App* at = &app;
    for (;;) {
        const auto subs = at->get_subcommands();
        if (subs.empty()) return at;
        at = subs.front();
    }
}

std::string commandName(const CLI::App& app, const CLI::App* sub, std::string_view program) {
    std::string name(program);
    std::vector<std::string> chain;
    // Names are gathered innermost first and appended in reverse, so a chain [show] under program
    // "tesmar" gives "tesmar show"; when sub is the app itself nothing is added.
    for (const CLI::App* at = sub; at && at != &app; at = at->get_parent())
        chain.push_back(at->get_name());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) name += " " + *it;
    return name;
}

// Options shown as "--centre LON LAT" and "--scope N=1": the names of the values say what they
// are, and each option's description says its range.
class Formatter : public CLI::Formatter {
  public:
    std::string make_option_opts(const CLI::Option* opt) const override {
        std::string out;
        // Flags take no value, so nothing follows their name.
        if (opt->get_type_size() != 0) {
            if (opt->nonpositional() && !opt->get_type_name().empty())
                out += " " + opt->get_type_name();
            if (!opt->get_default_str().empty()) out += "=" + opt->get_default_str();
            // " ..." is shown only for options that take an unlimited number of values.
            if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
            if (opt->get_required()) out += " (required)";
        }
        return out;
    }
};

void useFormatter(CLI::App& app, const std::shared_ptr<Formatter>& formatter) {
    app.formatter(formatter);
    // An empty filter lists every subcommand, not only the chosen ones, so help at any level uses
    // the same layout.
    for (auto* sub : app.get_subcommands({})) useFormatter(*sub, formatter);
}

// CLI11 words some refusals for its own authors; these say what to change.
std::string explain(const CLI::ParseError& e, const CLI::App* sub) {
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        const auto extras = sub->remaining();
        if (!extras.empty()) {
            const auto& first = extras.front();
            // A leftover such as "-5" is taken as a misplaced number and reported as an argument;
            // a lone "-" is too, since the size must exceed one.
            if (first.size() > 1 && first[0] == '-' &&
                !std::isdigit(static_cast<unsigned char>(first[1])))
                return "unknown option " + first;
            return "unexpected argument '" + first + "'";
        }
    }
    std::string what = e.what();
    // Matched on CLI11's own message text; a leftover word here is a command it did not know.
    if (what == "A subcommand is required") {
        const auto extras = sub->remaining();
        return extras.empty() ? "a command is required" : "unknown command '" + extras.front() + "'";
    }
    return what;
}

template <class T>
std::optional<T> parsed(const std::string& text) {
    T v{};
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be consumed: "12abc" fails for both types, and "2.5" fails for long long
    // because parsing stops at the dot; out-of-range values set ec and are refused.
    if (text.empty() || ec != std::errc{} || p != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string shown(double v) {
    char buf[32];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // Shortest round-trip form, so -90 shows as "-90" rather than "-90.000000"; to_string is used
    // only if the buffer were too small.
    return ec == std::errc{} ? std::string(buf, p) : std::to_string(v);
}

}  // namespace

std::optional<int> parse(CLI::App& app, const std::vector<std::string>& args,
                         std::string_view program, std::ostream& out, std::ostream& err) {
    // CLI11 takes its arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // Set before parsing so the help printed for --help already uses it.
    useFormatter(app, std::make_shared<Formatter>());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out << app.help();  // of the subcommand chosen, under its whole name ("tesmar show")
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::ParseError& e) {
        const CLI::App* sub = chosen(app);
        const auto name = commandName(app, sub, program);
        err << name << ": " << explain(e, sub) << " (" << name << " --help lists the options)\n";
        return kUsageExit;
    }
    // No value tells the caller the arguments were accepted and it should go on.
    return std::nullopt;
}

CLI::Validator within(double low, double high, std::string what) {
    return CLI::Validator(
        [low, high, what](std::string& text) -> std::string {
            const auto v = parsed<double>(text);
            // from_chars accepts "inf" and "nan", so isfinite refuses them here; both bounds are
            // inclusive.
            if (!v || !std::isfinite(*v) || *v < low || *v > high)
                return "'" + text + "' is not " + what + " from " + shown(low) + " to " +
                       shown(high);
            return {};
        },
        "");
}

CLI::Validator wholeWithin(long long low, long long high, std::string what) {
    return CLI::Validator(
        [low, high, what](std::string& text) -> std::string {
            const auto v = parsed<long long>(text);
            if (!v || *v < low || *v > high)
                return "'" + text + "' is not " + what + " from " + std::to_string(low) + " to " +
                       std::to_string(high);
            return {};
        },
        "");
}

CLI::Validator oneOf(std::vector<std::string> words, std::string what) {
    std::string listed;
    // Built once when the validator is made, e.g. {"a", "b"} gives "a, b".
    for (const auto& w : words) listed += (listed.empty() ? "" : ", ") + w;
    return CLI::Validator(
        [words, what, listed](std::string& text) -> std::string {
            if (std::find(words.begin(), words.end(), text) != words.end()) return {};
            return "'" + text + "' is not " + what + " (" + listed + ")";
        },
        "");
}

CLI::Validator slotTime() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Refused whenever epochSeconds yields no value for the text.
            if (!slot_time::epochSeconds(text))
                return "'" + text + "' is not a time yyyymmddhhmm (UTC)";
            return {};
        },
        "");
}

}  // namespace station::cli
