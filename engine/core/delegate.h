#pragma once
// Multicast callbacks. Listeners are called in the order they were added; a
// listener can be removed by the token Add returned or by identity (object +
// member function). Adding or removing listeners while the delegate is being
// invoked is safe: removed ones are skipped, added ones wait for the next call.
// A listener bound to an engine object (a member function of it, or a function
// added with AddFor) is skipped once that object is destroyed, as a Ref<T> reads none.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class R, class... Args>
class DelegateBase {
  public:
    using Function = std::function<R(Args...)>;
    using Token = unsigned;

    DelegateBase() = default;
    DelegateBase(std::nullptr_t) {}
    // Copies get their own listener list (values, like C# delegates).
    DelegateBase(const DelegateBase& o) { AddAll(o); }
    DelegateBase& operator=(const DelegateBase& o) {
        if (this != &o) {
            DelegateBase copy(o);
            Clear();
            AddAll(copy);
        }
        return *this;
    }
    DelegateBase(DelegateBase&&) noexcept = default;
    DelegateBase& operator=(DelegateBase&&) noexcept = default;
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, DelegateBase>>>
    DelegateBase(F&& f) {
        Add(std::forward<F>(f));
    }

    // Assignment replaces every listener (C#'s `=`).
    DelegateBase& operator=(std::nullptr_t) {
        Clear();
        return *this;
    }
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, DelegateBase>>>
    DelegateBase& operator=(F&& f) {
        Clear();
        Add(std::forward<F>(f));
        return *this;
    }

    template <class F>
    Token Add(F&& f) {
        return Push(Function(std::forward<F>(f)), nullptr, {}, nullptr);
    }
    template <class T, class M>
    Token Add(T* object, M method) {
        static_assert(std::is_member_function_pointer_v<M>);
        Cell cell;
        if constexpr (std::is_base_of_v<Object, T>) {
            if (!Alive(object)) return 0;
            cell = const_cast<std::remove_const_t<T>*>(object)->LivenessCell();
        }
        return Push([object, method](
                        Args... a) -> R { return (object->*method)(std::forward<Args>(a)...); },
                    object, Identity::Of(method), std::move(cell));
    }
    // A function that belongs to `owner` (a lambda capturing it, say): skipped once the
    // owner is destroyed, and removed with RemoveObject(owner) alone.
    template <class F>
    Token AddFor(Object* owner, F&& f) {
        if (!Alive(owner)) return 0;
        return Push(Function(std::forward<F>(f)), owner, {}, owner->LivenessCell());
    }
    // Appends every listener of another delegate (C#'s `a += b`).
    void AddAll(const DelegateBase& other) {
        if (!other.entries_) return;
        for (const auto& e : *other.entries_)
            if (Live(*e)) Push(e->fn, e->object, e->method, e->target);
    }
    DelegateBase& operator+=(const DelegateBase& other) {
        AddAll(other);
        return *this;
    }

    bool Remove(Token token) {
        return RemoveIf([token](const Entry& e) { return e.token == token; }, true);
    }
    template <class T, class M>
    bool Remove(T* object, M method) {
        const Identity id = Identity::Of(method);
        return RemoveIf([&](const Entry& e) { return e.object == object && e.method == id; }, true);
    }
    // Removes every listener bound to the object.
    void RemoveObject(const void* object) {
        RemoveIf([object](const Entry& e) { return e.object == object; }, false);
    }

    void Clear() {
        if (!entries_) return;
        for (auto& e : *entries_)
            e->alive = false;
        Compact();
    }
    int Count() const {
        int n = 0;
        if (entries_)
            for (const auto& e : *entries_)
                n += Live(*e) ? 1 : 0;
        return n;
    }
    explicit operator bool() const { return Count() > 0; }
    bool operator==(std::nullptr_t) const { return Count() == 0; }

    // Calls every listener; with a result type, answers the last listener's result
    // (a default value when there is none).
    R Invoke(Args... args) const {
        if (!entries_) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        auto keep = entries_;  // survives the delegate being reassigned by a listener
        ++keep->depth;
        // Touches only the list: a listener may have destroyed this delegate.
        struct Guard {
            std::shared_ptr<List>& list;
            ~Guard() {
                if (--list->depth == 0) CompactList(*list);
            }
        } guard{keep};
        const size_t n = keep->size();
        if constexpr (std::is_void_v<R>) {
            for (size_t i = 0; i < n; ++i) {
                const std::shared_ptr<Entry> e = (*keep)[i];
                if (Live(*e)) e->fn(args...);
            }
        } else {
            R result{};
            for (size_t i = 0; i < n; ++i) {
                const std::shared_ptr<Entry> e = (*keep)[i];
                if (Live(*e)) result = e->fn(args...);
            }
            return result;
        }
    }
    R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

  private:
    struct Identity {
        unsigned char bytes[sizeof(void(DelegateBase::*)()) * 2] = {};
        size_t size = 0;
        template <class M>
        static Identity Of(M m) {
            static_assert(sizeof(M) <= sizeof(bytes));
            Identity id;
            std::memcpy(id.bytes, &m, sizeof(M));
            id.size = sizeof(M);
            return id;
        }
        bool operator==(const Identity& o) const {
            return size == o.size && std::memcmp(bytes, o.bytes, size) == 0;
        }
    };
    using Cell = std::shared_ptr<Object*>;
    struct Entry {
        Function fn;
        Token token;
        const void* object;
        Identity method;
        Cell target;  // the bound engine object's liveness; none for plain functions
        bool alive;
    };
    static bool Live(const Entry& e) { return e.alive && (!e.target || *e.target); }
    // Entries are shared so a listener that adds listeners (reallocating the
    // vector) keeps running on a live function object.
    struct List : std::vector<std::shared_ptr<Entry>> {
        int depth = 0;
    };

    Token Push(Function fn, const void* object, Identity method, Cell target) {
        if (!fn) return 0;
        if (!entries_) entries_ = std::make_shared<List>();
        const Token t = ++nextToken_;
        entries_->push_back(std::make_shared<Entry>(
            Entry{std::move(fn), t, object, method, std::move(target), true}));
        return t;
    }
    template <class P>
    bool RemoveIf(P pred, bool onlyLast) {
        if (!entries_) return false;
        bool removed = false;
        // C# removes the last matching listener.
        for (size_t i = entries_->size(); i-- > 0;) {
            Entry& e = *(*entries_)[i];
            if (Live(e) && pred(e)) {
                e.alive = false;
                removed = true;
                if (onlyLast) break;
            }
        }
        Compact();
        return removed;
    }
    void Compact() {
        if (entries_) CompactList(*entries_);
    }
    static void CompactList(List& list) {
        if (list.depth > 0) return;
        std::erase_if(list, [](const std::shared_ptr<Entry>& e) { return !Live(*e); });
    }

    std::shared_ptr<List> entries_;
    Token nextToken_ = 0;
};

template <class... Args>
using Delegate = DelegateBase<void, Args...>;

template <class R, class... Args>
using DelegateR = DelegateBase<R, Args...>;

}  // namespace engine
