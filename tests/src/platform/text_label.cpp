/*
 * Registers TextLabel as an engine component, in one source file.
 */
#include "tests/src/platform/text_label.h"

namespace platformtest {

RAILSHOT_REGISTER_COMPONENT(TextLabel)

}  // namespace platformtest
