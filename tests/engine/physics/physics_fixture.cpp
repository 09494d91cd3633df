/*
 * Registers ContactLog as a component, in one source file of its own.
 */
#include "tests/engine/physics/physics_fixture.h"

namespace phystest {
RAILSHOT_REGISTER_COMPONENT(ContactLog)
}
