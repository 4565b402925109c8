// pca: the principal components of the eleven VIS/IR channels around the viewer's clicked
// point. The viewer writes corris.txt into the station directory and starts this program
// there; it reads the weights back from corriso.txt.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/json_output.h"
#include "tools/pca/pca_core.h"

namespace {

constexpr const char* kDescription =
    R"(pca: reads corris.txt in the current directory (one line "c p r" for every pair of
channels 1 <= c <= p <= 11) and writes corriso.txt beside it: for each of the three
components with the largest eigenvalues of the correlation matrix, a line "r 11 eigenvalue"
and eleven lines "r j weight" (the unit eigenvector, its largest weight positive).)";

constexpr const char* kExitCodes =
    R"(A refusal writes nothing and leaves an existing corriso.txt as it was.

exit codes:
  0  written; one JSON line on standard output
  1  corris.txt is missing or not a complete, valid set of coefficients
  2  usage: this program takes no arguments)";

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{kDescription, "pca"};
    app.footer(kExitCodes);
    if (const auto code =
            station::cli::parse(app, {argv + 1, argv + argc}, "pca", std::cout, std::cerr))
        return *code;
    const auto components = pca::runInFolder({});
    if (!components) {
        std::cerr << "pca: " << components.error() << '\n';
        return 1;
    }
    station::Json eigenvalues = station::Json::array();
    for (const auto& c : *components) eigenvalues.push_back(c.eigenvalue);
    std::cout << station::jsonLine({{"written", pca::kComponentFile}, {"eigenvalues", eigenvalues}})
              << '\n';
    return 0;
}
