#pragma once

#include "run_later.h"

namespace vazere {

// What the window is busy with; one at a time.
enum class Activity { idle, scanning, cleaning };

} // namespace vazere
