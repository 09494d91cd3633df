#pragma once
// A money label: follows a currency's balance, counting to each new balance over 0.3 s.
#include <memory>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "src/archive/currency_data.h"

namespace game {

class CurrencyGold : public engine::Behaviour {
    RAILSHOT_COMPONENT(CurrencyGold, engine::Behaviour)
  public:
    engine::Ref<engine::Image> sp_Icon;
    engine::Ref<engine::Text> tx_Currency;
    CurrencyType en_CurrencyType = CurrencyType::Gold;
    int i_GoldCount = 0;                         // the number shown
    std::weak_ptr<CurrencyData> c_CurrencyData;  // gone when the engine run resets

    static CurrencyGold* Instance() { return sInstance.Get(); }
    void OnBalanceChanged(int count);

    void Awake() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    static inline engine::Ref<CurrencyGold> sInstance;
};

// The large-number balance's label.
class CurrencyBallance : public engine::Behaviour {
    RAILSHOT_COMPONENT(CurrencyBallance, engine::Behaviour)
  public:
    engine::Ref<engine::Image> sp_Icon;
    engine::Ref<engine::Text> tx_Currency;
    int currencyIndex = 0;

    static CurrencyBallance* Instance() { return sInstance.Get(); }
    void ShowBalance();

    void Start() override;
    void OnDestroy() override;
    void Visit(engine::FieldVisitor& v) override;

  private:
    static inline engine::Ref<CurrencyBallance> sInstance;
};

}  // namespace game
