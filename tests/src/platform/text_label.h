#pragma once
// A component with a text, as UI texts have.
#include <string>

#include "engine/core/component.h"

namespace platformtest {

class TextLabel : public engine::Behaviour {
    RAILSHOT_COMPONENT(TextLabel, engine::Behaviour)
  public:
    std::string text;
    void Visit(engine::FieldVisitor& v) override {
        Super::Visit(v);
        v("text", text);
    }
};

}  // namespace platformtest
