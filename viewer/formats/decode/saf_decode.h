#pragma once
// `tesmar-decode saf FILE`: finds a SAF product's datasets with the HDF5 library.
int decodeSafMain(int argc, char** argv);
