#pragma once
// Reusable lists for snapshots taken inside the frame (the components of an object before
// its hooks run, the events due in a step). Taking one is free once the lists have grown:
// they keep their capacity between uses. Hooks may start another walk while one is open,
// so each open lease gets its own list, one per nesting depth.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class ScratchLists {
  public:
    class Lease {
      public:
        Lease(ScratchLists& owner, bool keep)
            : owner_(owner), list_(owner.Open(keep)), keep_(keep) {}
        ~Lease() { owner_.Close(keep_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() const { return list_; }
        std::vector<T>* operator->() const { return &list_; }

      private:
        ScratchLists& owner_;
        std::vector<T>& list_;
        bool keep_;
    };

    // One set per element type, shared by every walk of the main thread.
    static ScratchLists& Shared() {
        static ScratchLists lists;
        return lists;
    }

    // An emptied list; with keepElements the list comes back as the last walk at this depth
    // left it, so that assigning over old elements reuses what they hold (their strings).
    Lease Take(bool keepElements = false) { return Lease(*this, keepElements); }
    size_t depth() const { return depth_; }

  private:
    std::vector<T>& Open(bool keep) {
        // Each list lives on its own so that growing the set moves no open list.
        if (depth_ == lists_.size()) lists_.push_back(std::make_unique<std::vector<T>>());
        std::vector<T>& list = *lists_[depth_++];
        if (!keep) list.clear();
        return list;
    }
    void Close(bool keep) {
        std::vector<T>& list = *lists_[--depth_];
        if (!keep) list.clear();  // lets go of what the snapshot held (references)
    }

    std::vector<std::unique_ptr<std::vector<T>>> lists_;
    size_t depth_ = 0;
};

}  // namespace engine
