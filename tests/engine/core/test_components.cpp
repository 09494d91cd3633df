/*
 * Registers the two components by class and holds the journal that all Recorders share.
 */
#include "tests/engine/core/test_components.h"

namespace coretest {

RAILSHOT_REGISTER_COMPONENT(Recorder)
RAILSHOT_REGISTER_COMPONENT(Holder)

std::vector<std::string>& Recorder::Journal() {
    static std::vector<std::string> journal;
    return journal;
}

}  // namespace coretest
