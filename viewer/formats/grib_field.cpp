#include "viewer/formats/grib_field.h"
