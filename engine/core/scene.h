/*
 * Holds one scene's name, handle and root objects, and hands the roots out as raw pointers while
 * keeping ownership.
 */
#pragma once
// A scene: a named set of root objects. Scenes come from "Scenes/<name>.json".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene {
  public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(roots_.size()); }

  private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int handle_;
    bool loaded_ = true;
    // Destroying the scene destroys every root still listed here, so an object that must outlive
    // it has to be moved out first.
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
