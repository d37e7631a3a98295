// A window source that includes the layers below it, as it may.
#include "clock/ModelEdit.h"
#include "model/Structure.h"
#include "ui/main_window/MainWindow.h"
