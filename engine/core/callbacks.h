/*
 * Gives short names to the delegate signatures the game uses, so that a callback's declaration
 * shows its parameters at a glance. They are aliases and not new types: two names with the same
 * signature are interchangeable, as ED_Void_I and ED_1Param<int> are. ED_Void names return
 * nothing; the ED_Bool and _Return names yield the last live listener's result, or a default value
 * when none ran.
 */
#pragma once
// The game's callback family: multicast delegates named by their parameter types
// (I int, F float, B bool, S text, G/Go scene object, V2/V3 vectors).
#include <string>

#include "engine/core/delegate.h"
#include "engine/core/math.h"

namespace engine {
// A forward declaration is enough because the signatures pass GameObject by pointer; including its
// header here would tie every user of these names to it.
class GameObject;
}

using ED_Void = engine::Delegate<>;
using ED_Void_I = engine::Delegate<int>;
using ED_Void_I_I = engine::Delegate<int, int>;
using ED_Void_I_S_G = engine::Delegate<int, std::string, engine::GameObject*>;
using ED_Void_B = engine::Delegate<bool>;
using ED_Void_F = engine::Delegate<float>;
using ED_Void_F_B = engine::Delegate<float, bool>;
using ED_Void_S = engine::Delegate<std::string>;
using ED_Bool_I = engine::DelegateR<bool, int>;
using ED_Void_Go = engine::Delegate<engine::GameObject*>;
using ED_Void_Go_I = engine::Delegate<engine::GameObject*, int>;
using ED_Void_Go_I_B = engine::Delegate<engine::GameObject*, int, bool>;
using ED_Void_V2 = engine::Delegate<engine::Vector2>;
using ED_Void_V2_V2 = engine::Delegate<engine::Vector2, engine::Vector2>;
using ED_Void_V3 = engine::Delegate<engine::Vector3>;
using ED_Void_V3_B = engine::Delegate<engine::Vector3, bool>;
using ED_Void_V3_I = engine::Delegate<engine::Vector3, int>;
using ED_Void_V3_I_I = engine::Delegate<engine::Vector3, int, int>;
using ED_Void_V3_I_I_B = engine::Delegate<engine::Vector3, int, int, bool>;
using ED_Void_V3_F = engine::Delegate<engine::Vector3, float>;
using ED_Void_V3_F_F = engine::Delegate<engine::Vector3, float, float>;
using ED_Void_V3_F_F_F_S_S =
    engine::Delegate<engine::Vector3, float, float, float, std::string, std::string>;
template <class A>
using ED_1Param = engine::Delegate<A>;
template <class A, class B>
using ED_2Param = engine::Delegate<A, B>;
template <class A, class B, class C>
using ED_3Param = engine::Delegate<A, B, C>;
template <class A, class B, class C, class D>
using ED_4Param = engine::Delegate<A, B, C, D>;
template <class R>
using ED_0Param_Return = engine::DelegateR<R>;
// The result type comes last in these _Return names but first in DelegateR: ED_2Param_Return<int,
// float, bool> is DelegateR<bool, int, float>, called with an int and a float.
template <class A, class R>
using ED_1Param_Return = engine::DelegateR<R, A>;
template <class A, class B, class R>
using ED_2Param_Return = engine::DelegateR<R, A, B>;
template <class A, class B, class C, class R>
using ED_3Param_Return = engine::DelegateR<R, A, B, C>;
template <class A, class B, class C, class D, class R>
using ED_4Param_Return = engine::DelegateR<R, A, B, C, D>;
