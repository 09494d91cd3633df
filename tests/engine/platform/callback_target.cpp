/*
 * Registers the recording component here once, for every test using it.
 */
#include "tests/engine/platform/callback_target.h"

namespace platformtest {

RAILSHOT_REGISTER_COMPONENT(CallbackTarget)

}  // namespace platformtest
