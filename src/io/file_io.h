#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/unset_storage.h"

namespace quarn {

// Whole-file reads and writes. Writers never damage an existing file: the bytes go to a temporary
// file in the target's folder, which is renamed over the target only once everything is written.
// Failures throw EditorError with the path and the reason.

// Reads the whole regular file at path (opened as FileReader opens it: only a regular file). A
// file larger than maxBytes is refused before anything is read. Failures throw EditorError naming
// the file and the reason.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::int64_t maxBytes);
// The same into storage that is not zero-filled before the file's bytes land in it: for a reader
// that only looks at the bytes (a decoder), so that a large file costs one pass, not two.
UnsetBytes ReadFileBytes(const std::string& path, std::int64_t maxBytes);

// When the written bytes are made durable. Now: the file and the rename are synced before the
// write returns (every save of the editor). Later: the same temporary file and rename, so a
// failed write still leaves the old file whole and no partial new one, but the syncs wait for
// SyncWrittenFiles, which a batch of many small files calls once at its end (a sync a file costs
// a disk flush each).
enum class Durability { Now, Later };

// Writes size bytes of data as the file at path. Every byte is written to a temporary file in the
// target's folder and stored before one rename replaces the target; on any failure the old file is
// left byte for byte as it was and no temporary file remains. An existing file keeps its permission
// bits; a symbolic link stays a link and the file it points to is replaced; a file its user may not
// write is refused even where the folder would allow replacing it.
void WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         Durability durability = Durability::Now);

// Stores everything written with Durability::Later so far: each file system written to is synced
// once (syncfs), so a batch waits on its own disks, not on everything else the system holds dirty.
void SyncWrittenFiles();

// A user-facing name for a path in messages.
std::string DisplayName(const std::string& path);

}  // namespace quarn
