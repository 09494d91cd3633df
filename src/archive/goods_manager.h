#pragma once
// Everything the player owns, selects or counts apart from money: a quantity per
// (goods type, item key), a selection per type and markers per (type, action), all kept
// only in the preference store (every read sees the latest write). Gains and spending
// are reported to analytics; screens listen for quantity changes by event key (the
// quantity key of the item).
#include <map>
#include <string>
#include <string_view>

#include "engine/core/callbacks.h"
#include "src/archive/goods_type.h"

namespace game {

class GoodsManager {
  public:
    static constexpr std::string_view Count = "Count-";
    static constexpr std::string_view Useing = "Use-";
    static constexpr std::string_view Expend = "Expend-";  // analytics prefix of spending
    static constexpr std::string_view Sign = "Sign-";

    using Token = ED_Void::Token;

    // Owned: quantity above 0.
    static bool IsHaveGoods(GoodsType type, std::string_view key);
    static int GetCount(GoodsType type, std::string_view key);
    // Sets an item not yet owned to 1, flushes, runs its callbacks and reports "Count-<type>";
    // an owned item is left alone (no event, no callback).
    static void AddGoods(GoodsType type, std::string_view key, std::string_view from);
    // Quantity += add (may be negative; no lower bound), flush, callbacks; the new quantity.
    static int AddGoodsCount(GoodsType type, std::string_view key, int add, std::string_view from);
    // Spends `times` when the quantity allows it (else nothing, false): flush, callbacks and
    // "Expend-<type>" with the new quantity.
    static bool ExpendGoods(GoodsType type, std::string_view key, int times, std::string_view from);
    // Selects an owned item (false, nothing changed, when not owned). Not flushed.
    static bool UseGoods(GoodsType type, std::string_view key);
    static std::string GetUseGoods(GoodsType type, std::string_view defaultKey);
    // Markers: one key, read as a text or as an int. Not flushed.
    static void SignGoods(GoodsType type, SignActionType action, std::string_view text);
    static void SignGoods(GoodsType type, SignActionType action, int value);
    static std::string GetSignGoods(GoodsType type, SignActionType action,
                                    std::string_view defaultText);
    static std::string GetSignGoods(GoodsType type, SignActionType action,
                                    const char* defaultText) {
        return GetSignGoods(type, action, std::string_view(defaultText));
    }
    static int GetSignGoods(GoodsType type, SignActionType action, int defaultValue);

    // Change listeners. The token removes the listener again; so does the object and member
    // function it was added with. The entry goes when its last listener does.
    static Token AddCallback(GoodsType type, std::string_view key, std::function<void()> callback);
    static Token AddCallback(const std::string& eventKey, std::function<void()> callback);
    template <class T, class M>
    static void AddCallback(GoodsType type, std::string_view key, T* object, M method) {
        Callbacks()[EventKey(type, key)].Add(object, method);
    }
    static bool RemoveCallback(GoodsType type, std::string_view key, Token token);
    static bool RemoveCallback(const std::string& eventKey, Token token);
    template <class T, class M>
    static bool RemoveCallback(GoodsType type, std::string_view key, T* object, M method) {
        auto& all = Callbacks();
        const auto it = all.find(EventKey(type, key));
        if (it == all.end()) return false;
        const bool removed = it->second.Remove(object, method);
        if (!it->second) all.erase(it);
        return removed;
    }
    // Runs the chain of the key; an exception from a listener is logged ("回调异常") and
    // the operation that triggered it still completes.
    static void DoCallback(const std::string& eventKey);
    static void CleanAllEvent();
    static bool HasCallbacks(const std::string& eventKey);

    static std::string EventKey(GoodsType type, std::string_view key);

  private:
    static std::map<std::string, ED_Void>& Callbacks();
    static void SetCount(GoodsType type, std::string_view key, int value);
};

}  // namespace game
