// Whether the process is ending while the library's own state is torn down. On Windows the
// system has then already ended every other thread, and waiting for the library's worker inside
// the loader's lock would hang the exit.
#pragma once

namespace ktl {

bool processIsExiting();

} // namespace ktl
