#pragma once
// The station's principal-components program: the eleven VIS/IR channels' correlation
// coefficients around a clicked point (corris.txt) in, the weights of the three strongest
// components (corriso.txt) out. Each step is a function of its own, so tests call them
// without a process.

#include <Eigen/Core>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace pca {

inline constexpr int kChannels = 11;
inline constexpr int kComponents = 3;
inline constexpr const char* kCorrelationFile = "corris.txt";
inline constexpr const char* kComponentFile = "corriso.txt";

using CorrelationMatrix = Eigen::Matrix<double, kChannels, kChannels>;

struct Component {
    double eigenvalue = 0;
    std::array<double, kChannels> weights{};  // channel j at index j - 1; a unit vector
};
using Components = std::array<Component, kComponents>;

// The matrix from the text of corris.txt: one line "c p r" for every pair 1 <= c <= p <= 11
// (66 lines, in any order), r a finite number with |r| <= 1. The diagonal is 1 whatever its
// lines hold: the writer's rounding leaves them a hair off, and a flat channel gets the
// no-data marker there. A line that breaks these rules refuses the whole file, naming it.
station::Result<CorrelationMatrix> parseCorrelations(std::string_view text);

// The eigenvectors of the three largest eigenvalues, largest first, each turned so that its
// largest-magnitude weight is positive (the lowest channel among equals decides).
station::Result<Components> principalComponents(const CorrelationMatrix& m);

// A number as corris.txt writes it and corriso.txt repeats it: sign or blank, one digit, a
// point, 14 digits, "E", the exponent's sign and four digits (23 characters).
std::string fileNumber(double x);

// The text of corriso.txt: for each component r = 1 .. 3 a line "r 11 eigenvalue", then one
// line "r j weight" for each channel j = 1 .. 11. Readers take the third number of each line.
std::string formatComponents(const Components& components);

// The whole job in `dir`: reads corris.txt, writes corriso.txt through a temporary name
// renamed into place when complete. A refusal writes nothing and leaves an old corriso.txt.
station::Result<Components> runInFolder(const std::filesystem::path& dir);

}  // namespace pca
