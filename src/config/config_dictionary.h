#pragma once
// The rows of one table by key; iterating yields them in the order of the text.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game {

template <class T>
class ConfigDictionary {
  public:
    using Ptr = std::shared_ptr<const T>;

    Ptr Find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : rows_[it->second];
    }
    bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }
    size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const std::vector<Ptr>& Rows() const { return rows_; }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

    // Only the table's parse fills it; a key that already stands is refused.
    bool Add(Ptr row) {
        if (!index_.emplace(row->key, rows_.size()).second) return false;
        rows_.push_back(std::move(row));
        return true;
    }
    void Clear() {
        rows_.clear();
        index_.clear();
    }

  private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<Ptr> rows_;
    std::unordered_map<std::string, size_t, Hash, std::equal_to<>> index_;
};

}  // namespace game
