// Removal of an old debug log: only ever a regular file, never a folder, a link,
// a device or a pipe that happens to carry the log's name.
#pragma once

// Deletes the path (resolved as PlatFile.h resolves paths) when it names a regular
// file itself (a symbolic link is not followed).  Returns 1 when a file was
// deleted, 0 when there was none or it was not a regular file.
int PlatRemoveRegularFile(const char* path);
