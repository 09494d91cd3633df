/*
 * Flips the destroyed flag and empties the shared liveness cell through which weak references see
 * an object die.
 */
#include "engine/core/object.h"

namespace engine {

Object::~Object() {
    MarkDestroyed();
}

const std::shared_ptr<Object*>& Object::LivenessCell() {
    if (!cell_) cell_ = std::make_shared<Object*>(this);
    return cell_;
}

void Object::MarkDestroyed() {
    destroyed_ = true;
    if (cell_) *cell_ = nullptr;
}

}  // namespace engine
