/*
 * Makes scratch files by unlinking a named one, without trying O_TMPFILE.
 */
#include "platform/file.h"
#include "platform/unix/shared.h"

namespace tessaron::platform {

FileHandle open_temporary_file() { return unlinked_temporary_file(temporary_folder()); }

}  // namespace tessaron::platform
