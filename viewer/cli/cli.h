#pragma once
// The viewer's commands that need no display: scene facts, point values, navigation, pictures,
// series, the product cycle, the station kit and the conversion of archived segments.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "viewer/display/overlays.h"

namespace tesmar {

using display::MarkPainter;

// True when the first argument names a subcommand (or asks for help); anything else is for
// the desktop.
bool isCliInvocation(const std::vector<std::string>& args);

// Runs the subcommand of `args` (without the program name): results on `out` (JSON for the
// read-outs), refusals on `err` in one line. `painter` draws names and lines on pictures;
// `preparePainting`, when given, readies it on this thread before others paint. Returns the
// exit code: 0 done, 1 an input refused, 2 a bad command line.
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const MarkPainter& painter = {}, const std::function<void()>& preparePainting = {});

}  // namespace tesmar
