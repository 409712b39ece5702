// Where this build has no way to claim keys system-wide: an empty chain, so
// every claim is refused.

#include "hotkeys/backend.h"

std::vector<std::unique_ptr<hotkeys::Backend>> hotkeys::sessionChain() { return {}; }
