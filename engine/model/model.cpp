/*
 * Ties glTF files into the engine's resource system and turns a file on disk into a Model. While
 * statics are initialised, a loader, a prefab root source, a source of embedded clips and a
 * content check are registered for the model extensions. The last three go through Model::Load,
 * which asks Resources, whose registered loader calls LoadFile. LoadFile then reads, checks and
 * builds the document in that order.
 */
#include "engine/model/model.h"

#include <tiny_gltf.h>

#include "engine/core/content_check.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/resources.h"
#include "engine/model/gltf_check.h"
#include "engine/model/gltf_file.h"
#include "engine/model/model_builder.h"

namespace engine {

namespace {

const std::vector<std::string> kExtensions = {".glb", ".gltf"};

// The lambda runs for its registrations; the bool only gives it something to initialise.
// kExtensions must stay above it, since statics of one source file are initialised from top to
// bottom and the lambda reads the list.
[[maybe_unused]] const bool kRegistered = [] {
    Resources::RegisterLoader<Model>(
        kExtensions,
        [](const std::filesystem::path& file, const std::string& path) -> std::shared_ptr<Model> {
            return Model::LoadFile(file, path);
        });
    // Prefab nodes {"model": "Entities/Models/ch_humanoid", ...} start from the model's tree.
    RegisterPrefabRootSource(
        "model", [](const std::string& path, std::string& error) -> std::unique_ptr<GameObject> {
            // Asked before loading so that an absent model and a broken one give different
            // messages.
            if (!Resources::Exists(path, kExtensions)) {
                error = "no model \"" + path + "\"";
                return nullptr;
            }
            auto model = Model::Load(path);
            if (!model) {
                error = "model \"" + path + "\" cannot be loaded";
                return nullptr;
            }
            // The loaded tree is a template shared by its users, so the prefab gets a copy of its
            // own to change.
            return CloneDetached(*model->root());
        });
    SetEmbeddedClipSource([](const std::string& resource, const std::string& clip,
                             std::string& error) -> std::shared_ptr<AnimationClip> {
        if (!Resources::Exists(resource, kExtensions)) {
            error = "no model \"" + resource + "\"";
            return nullptr;
        }
        auto model = Model::Load(resource);
        if (!model) {
            error = "model \"" + resource + "\" cannot be loaded";
            return nullptr;
        }
        auto found = model->FindClip(clip);
        if (!found) error = "model \"" + resource + "\" has no animation \"" + clip + "\"";
        return found;
    });
    // The loaded model is dropped: checking a content file means loading it, and LoadFile logs
    // what is wrong.
    for (const auto& ext : kExtensions)
        RegisterContentFiles(ext, [](const std::string& path) { Model::Load(path); });
    return true;
}();

}  // namespace

std::shared_ptr<AnimationClip> Model::FindClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c;
    return nullptr;
}

GameObject* Model::Instantiate(Transform* parent) const {
    return engine::Instantiate(root_.get(), parent);
}

std::shared_ptr<Model> Model::Load(std::string_view path) {
    return Resources::Load<Model>(path);
}

std::shared_ptr<Model> Model::LoadFile(const std::filesystem::path& file, const std::string& path,
                                       std::string* error) {
    std::string why;
    tinygltf::Model doc;
    std::shared_ptr<Model> model;
    // The && stops at the first stage that fails, so Build only gets a document that passed
    // CheckDocument, and `why` holds the reason from the stage that refused it.
    if (gltf::ReadDocument(file, doc, why) && gltf::CheckDocument(doc, why))
        model = ModelBuilder::Build(doc, file.stem().string(), path, why);
    if (!model) {
        const std::string text = file.string() + ": " + why;
        Log::Error("model {}", text);
        if (error) *error = text;
    }
    return model;
}

}  // namespace engine
