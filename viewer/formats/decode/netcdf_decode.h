#pragma once
// `tesmar-decode netcdf FILE VARIABLE... [--every R C | --block ROW COLUMN ROWS COLUMNS]
// [--extremes]`: reads 2-D integer variables of a netCDF file with the netCDF library.
int decodeNetcdfMain(int argc, char** argv);
