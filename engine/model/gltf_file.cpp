/*
 * Loads a glTF file into a tinygltf model while holding the reads to one folder and one shared
 * byte allowance. ReadDocument reads the file itself, has its JSON checked by CheckSchema, and
 * only then hands the same bytes to tinygltf. For buffers and images kept in other files, tinygltf
 * calls back into the functions here, which find the Budget through the user pointer. That Budget
 * is a local of ReadDocument, so the callbacks work only while that call runs. Failures travel
 * back as false with a text.
 */
#include "engine/model/gltf_file.h"

#include <stb_image.h>
#include <tiny_gltf.h>

#include <fstream>
#include <iterator>

#include "engine/core/format.h"
#include "engine/model/gltf_schema.h"
#include "engine/render/bitmap.h"

namespace engine::gltf {

namespace {

// One instance serves the main file and the files it names, so `left` counts down across them: a
// 10 MiB .gltf leaves 54 MiB for its buffers and images together.
struct Budget {
    std::filesystem::path folder;  // canonical
    uintmax_t left = kMaxModelBytes;
};

// Compares whole path components, not characters: with folder /m/car, /m/car/a.bin is inside but
// /m/car2/a.bin is not. Both paths must already be canonical, since a ".." or a link would be
// compared as plain text.
bool Inside(const std::filesystem::path& folder, const std::filesystem::path& p) {
    auto f = folder.begin();
    auto q = p.begin();
    for (; f != folder.end(); ++f, ++q)
        if (q == p.end() || *f != *q) return false;
    return true;
}

bool ReadBytes(const std::filesystem::path& file, Budget& budget, std::vector<unsigned char>& out,
               std::string& error) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = Format("cannot read \"{}\"", file.filename().string());
        return false;
    }
    // Tested before reading, so an oversized file is refused without being loaded into memory.
    if (size > budget.left) {
        error = Format("\"{}\" makes the model larger than {} MiB", file.filename().string(),
                       kMaxModelBytes >> 20);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that failed to open has failbit set without eofbit, which is the case caught here.
    if (!in.good() && !in.eof()) {
        error = Format("cannot read \"{}\"", file.filename().string());
        return false;
    }
    budget.left -= out.size();
    return true;
}

// tinygltf reads buffers and images through these: only files in the model's folder,
// never past the byte budget. Paths are taken as they are (tinygltf's default would expand
// shell words in them).
bool FileExists(const std::string& path, void* user) {
    auto& budget = *static_cast<Budget*>(user);
    std::error_code ec;
    // Resolving first follows symbolic links, so a link in the folder that leads elsewhere is
    // judged by its target.
    const auto p = std::filesystem::weakly_canonical(path, ec);
    return !ec && Inside(budget.folder, p) && std::filesystem::is_regular_file(p, ec);
}

std::string ExpandPath(const std::string& path, void*) {
    return path;
}

bool ReadWhole(std::vector<unsigned char>* out, std::string* err, const std::string& path,
               void* user) {
    auto& budget = *static_cast<Budget*>(user);
    std::error_code ec;
    const auto p = std::filesystem::weakly_canonical(path, ec);
    // Repeats the folder test of FileExists, so a read does not depend on that having been asked
    // first.
    if (ec || !Inside(budget.folder, p)) {
        if (err) *err += Format("\"{}\" lies outside the model's folder\n", path);
        return false;
    }
    std::string error;
    if (!ReadBytes(p, budget, *out, error)) {
        if (err) *err += error + "\n";
        return false;
    }
    return true;
}

bool WriteWhole(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed while loading\n";
    return false;
}

// Images as 8-bit RGBA, at most Bitmap::kMaxSide on a side (checked before decoding).
bool LoadImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void*) {
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes, size, &w, &h, &comp)) {
        if (err) *err += Format("image {} is not a picture stb_image reads\n", index);
        return false;
    }
    if (w < 1 || h < 1 || w > Bitmap::kMaxSide || h > Bitmap::kMaxSide) {
        if (err)
            *err +=
                Format("image {} is {} x {} pixels (at most {})\n", index, w, h, Bitmap::kMaxSide);
        return false;
    }
    // The 4 asks for RGBA whatever the picture holds; `comp` still reports the picture's own
    // channel count, so `component` is set to 4 by hand.
    unsigned char* data = stbi_load_from_memory(bytes, size, &w, &h, &comp, 4);
    if (!data) {
        if (err) *err += Format("image {} cannot be decoded\n", index);
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The cast comes first so that the whole product is computed in size_t rather than int.
    image->image.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace

bool ReadDocument(const std::filesystem::path& file, tinygltf::Model& out, std::string& error) {
    Budget budget;
    std::error_code ec;
    // The folder is that of the resolved file: if `file` is a link, its target's folder becomes
    // the boundary.
    budget.folder = std::filesystem::weakly_canonical(file, ec).parent_path();
    if (ec) {
        error = "cannot be read";
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!ReadBytes(file, budget, bytes, error)) return false;
    // The signature test below reads four bytes, so they must exist.
    if (bytes.size() < 4) {
        error = "is empty or truncated";
        return false;
    }

    // The content decides between the two forms, not the file's extension.
    const bool binary = std::equal(bytes.begin(), bytes.begin() + 4, "glTF");
    std::string json;
    if (binary) {
        if (!GlbJson(bytes, json, error)) return false;
    } else {
        json.assign(bytes.begin(), bytes.end());
    }
    if (!CheckSchema(json, error)) return false;

    tinygltf::TinyGLTF loader;
    tinygltf::FsCallbacks fs{};
    fs.FileExists = FileExists;
    fs.ExpandFilePath = ExpandPath;
    fs.ReadWholeFile = ReadWhole;
    fs.WriteWholeFile = WriteWhole;
    fs.user_data = &budget;
    loader.SetFsCallbacks(fs);
    loader.SetImageLoader(LoadImage, nullptr);

    // Reads stay inside the folder (the callbacks), besides the URIs checked as written.
    std::string err, warn;
    const std::string base = budget.folder.string();
    bool ok = false;
    try {
        if (binary)
            ok = loader.LoadBinaryFromMemory(&out, &err, &warn, bytes.data(),
                                             static_cast<unsigned int>(bytes.size()), base);
        else
            ok = loader.LoadASCIIFromString(&out, &err, &warn,
                                            reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<unsigned int>(bytes.size()), base);
    } catch (const std::exception& e) {
        err = e.what();
        ok = false;
    }
    if (!ok) {
        // The callbacks end their messages with newlines; trimming and joining makes one line, so
        // "a\nb\n" becomes "a;b".
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        for (auto& c : err)
            if (c == '\n') c = ';';
        error = err.empty() ? "is not a glTF 2.0 file" : err;
        return false;
    }
    return true;
}

}  // namespace engine::gltf
