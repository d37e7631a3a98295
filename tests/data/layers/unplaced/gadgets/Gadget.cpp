// A source in a folder the table of layers does not know.
#include "model/Structure.h"
