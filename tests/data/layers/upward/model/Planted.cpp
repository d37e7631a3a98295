// A model source that reaches up into the windows: the layer check must refuse it.
#include "model/Structure.h"
#include "ui/main_window/MainWindow.h"
