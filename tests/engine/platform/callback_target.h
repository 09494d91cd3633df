/*
 * A component whose message table maps four callback names to methods, each appending one short
 * text to a shared list. Tests compare that list to check order and arguments together.
 */
#pragma once
// Stands where the platform object would, recording the bridge callbacks it gets.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace platformtest {

class CallbackTarget : public engine::Behaviour {
    RAILSHOT_COMPONENT(CallbackTarget, engine::Behaviour)
  public:
    // Oldest first; a show callback with tag "a" leaves "show:a".
    std::vector<std::string> received;
    void Show(const std::string& tag) { received.push_back("show:" + tag); }
    void Hide(const std::string& tag) { received.push_back("hide:" + tag); }
    void Complete(const std::string& tag) { received.push_back("complete:" + tag); }
    void Shortcut() { received.push_back("shortcut"); }
    // A callback name not added here reaches no method of this component.
    static void Messages(engine::MessageTable<CallbackTarget>& m) {
        m.Add("callback_didShowAdWithTag", &CallbackTarget::Show)
            .Add("callback_didHideAdWithTag", &CallbackTarget::Hide)
            .Add("callback_didCompleteAdWithTag", &CallbackTarget::Complete)
            .Add("callback_didInstallShortcut", &CallbackTarget::Shortcut);
    }
};

}  // namespace platformtest
