#pragma once
// What `show` and every command that draws over its picture share: the options of the
// picture, making it in a viewer, and writing it with its JSON.

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/json_output.h"
#include "viewer/cli/command_table.h"
#include "viewer/cli/picture_options.h"

namespace tesmar {
class Viewer;
}

namespace tesmar::cli {

struct ShowOptions {
    std::string command = "show";  // the subcommand, for its refusals
    std::string file;
    std::string out;
    std::string kind = "single";
    std::string dir;
    bool ihs = false;
    std::vector<std::string> slice;
    PictureOptions picture;
};

// Declares FILE.nat, --out, --kind, --dir, --ihs, --slice and the picture groups; --centre is
// required.
void declareShowOptions(CLI::App& c, ShowOptions& o, unsigned groups);
// A point tool's picture: centred on its point unless --centre was given.
void centreOnPoint(ShowOptions& o, double lon, double lat);

// The footer that explains the kinds and the picture options.
extern const char* const kShowFooter;

// Opens the file into `v` and makes the picture as asked, zooms and slice included. The exit
// code of the refusal (with its line written) when it cannot.
std::optional<int> makeShownPicture(Viewer& v, CommandHost& host, const ShowOptions& o, CommandRun& run);

// Paints the viewer's marks on its final picture, writes it and prints the JSON of `show`
// followed by `extra`'s members. Without `out` nothing is written and "out" is null.
int writeShownPicture(Viewer& v, CommandHost& host, const ShowOptions& o, CommandRun& run,
                      const station::Json& extra = station::Json::object());

}  // namespace tesmar::cli
