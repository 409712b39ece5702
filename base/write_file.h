#pragma once

// Writing files, for the pictures a user saves or exports. Paths are GBK
// texts, converted to the system's own at the call, as readFile does.

#include "base/text.h"

#include <string_view>

// Makes `bytes` the whole content of the file `path`: written first into a
// new file beside it, which is then renamed to the path, replacing a file of
// that name. So a write that fails (no permission, a full disk, a folder in
// its place) leaves nothing half-written under the name, and a file that was
// there stays as it was. False when anything fails; the new file is removed
// then.
bool writeFileReplacing(const Text& path, std::string_view bytes);

// Whether anything is there under the path: a file, a folder, a link (also
// one that leads nowhere), a device.
bool pathExists(const Text& path);

// The path of `name` in `folder`, with the system's separator between them
// unless the folder already ends in one.
Text joinPath(const Text& folder, const Text& name);
