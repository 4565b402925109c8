#pragma once
// `tesmar-decode netcdf FILE VARIABLE... [--every R C | --block ROW COLUMN ROWS COLUMNS]
// [--extremes]`: reads 2-D integer variables of a netCDF file with the netCDF library.

#include <iosfwd>
#include <string>
#include <vector>

// The subcommand on the arguments after "netcdf" (the file, the variables, the options): the
// answer goes to `out`, a refusal's one line to `err`; the exit status (0 answered, 1 refused,
// 2 a bad command line). In a function of its own so that the checks of the file's variables
// and dimensions can be driven in-process, as the fuzz target does.
int decodeNetcdf(std::vector<std::string> args, std::ostream& out, std::ostream& err);

// The helper's own entry: argv[1] is "netcdf".
int decodeNetcdfMain(int argc, char** argv);
