#pragma once

#include "unique_fd.h"
#include "walk_rules.h"

#include <functional>

namespace vazere {

// Walks the tree below `root` (reached as rules.start_path()) on `budget.threads` threads, the
// calling one included unless `caller_only_delivers` (fewer when no more can be started; the
// calling thread works whenever no other could), and measures the finds on them too, each
// split across idle threads when large. Finds exactly what the one-thread walk finds.
// After a stop no further directory is begun, while the directories in hand are finished and
// their finds measured and reported, unless a find takes longer than StopGrace allows.
// `on_find` is called on the calling thread only, once a find is measured in full. Throws what
// ended the walk early (out of descriptors or memory, or the consumer's error) once every
// thread has ended.
void walk_in_pool(const ScanRules& rules, UniqueFd root, const std::function<void(ResidueItem&&)>& on_find,
                  const WalkBudget& budget, bool caller_only_delivers = false);

} // namespace vazere
