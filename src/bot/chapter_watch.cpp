/*
 * Follows the chapter in play by polling the game's state once per frame and listening to the
 * weapon and to each enemy. Poll drives it all: it notices a new level object or a fresh start,
 * attaches listeners, records a hash when the stop changes, and closes the score on the win, lose
 * or home screen. The listeners and Poll share current_, which End copies into done_ for
 * TakeFinished to hand out. Listeners are dropped before a new chapter's score begins, so an old
 * chapter's events can't leak into it.
 */
#include "src/bot/chapter_watch.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "src/app/game_scene.h"
#include "src/app/lose_panel.h"
#include "src/app/win_panel.h"
#include "src/archive/currency_manager.h"
#include "src/archive/game_archives.h"
#include "src/shooting/shooting_controller.h"

namespace game {

namespace {
// Folds each value in as eight bytes, lowest first, xor before multiply, so the order of the Add
// calls is part of the result.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    // Takes the bit pattern: a plain conversion to an integer would drop the fraction, and 0.25
    // and 0.75 would hash alike.
    void Add(float f) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(f))); }
};
}  // namespace

std::ostream& operator<<(std::ostream& out, const ChapterResult& r) {
    return out << engine::Format(
               "chapter {}: {}, {:.1f} s, shots {}, hits {}, kills {}, gold {} (in play {}), "
               "health {}/{}",
               r.chapter,
               r.won    ? "won"
               : r.left ? "left"
                        : "lost",
               r.seconds, r.shots, r.hits, r.kills, r.gold, r.playGold, r.health, r.maxHealth);
}

uint64_t GameStateHash(const LevelController& level, int node) {
    Fnv f;
    f.Add(static_cast<uint64_t>(node));
    f.Add(static_cast<uint64_t>(level.i_GetGold));
    if (const CharacterController* p = level.sPlayer.Get())
        f.Add(static_cast<uint64_t>(static_cast<uint32_t>(p->f_Hp)));
    // The aim, so that input shows before it kills anything.
    if (auto* world = engine::World::CurrentOrNull())
        if (const auto* sc = world->FindObjectOfType<ShootingController>())
            if (const engine::Transform* view = sc->tran_ShotView.Get()) {
                const engine::Quaternion q = view->localRotation();
                f.Add(q.w), f.Add(q.x), f.Add(q.y), f.Add(q.z);
            }
    // Enemies are hashed in the order the level lists them, so the same enemies in another order
    // give another hash.
    for (const CharacterEnemy* e : level.GetAllLiveEnemy()) {
        f.Add(static_cast<uint64_t>(static_cast<uint32_t>(e->f_Hp)));
        const engine::Vector3 at = e->transform()->position();
        f.Add(at.x), f.Add(at.y), f.Add(at.z);
    }
    return f.h;
}

// The listeners capture this, so they must not outlive the watch.
ChapterWatch::~ChapterWatch() {
    Unfollow();
}

void ChapterWatch::Unfollow() {
    if (WeaponController* w = weapon_.Get()) w->ED_DoShoting.Remove(shotToken_);
    // Pooled enemies come back with their listeners: ours go with the chapter.
    for (auto& [enemy, token] : enemies_)
        if (CharacterEnemy* e = enemy.Get()) e->ED_OnDropNumber.Remove(token);
    enemies_.clear();
    dead_.clear();
    level_.Reset(nullptr);
    weapon_.Reset(nullptr);
}

// Takes a null level too. A chapter still running on the old level is dropped without a result;
// done_ and nodes_ stay.
void ChapterWatch::Follow(LevelController* level) {
    Unfollow();
    level_.Reset(level);
    started_ = finished_ = false;
    current_ = {};
    lastNode_ = level ? level->i_GameNode : 0;
}

void ChapterWatch::Mark(int node) {
    const LevelController* level = level_.Get();
    const NodeHash n{current_.chapter, node, engine::Time::frameCount(),
                     level ? GameStateHash(*level, node) : 0};
    nodes_.push_back(n);
    if (onNode) onNode(n);
}

// Needs level_ set, which Poll ensures. Each enemy gets one listener, since a second would count
// its hits twice. Deaths are looked for in enemies_, not in the live list, and dead_ keeps a body
// still flagged dead on later frames from counting again.
void ChapterWatch::FollowEnemies() {
    LevelController* level = level_.Get();
    for (CharacterEnemy* e : level->GetAllLiveEnemy()) {
        const bool known = std::any_of(enemies_.begin(), enemies_.end(),
                                       [e](const auto& p) { return p.first.Get() == e; });
        if (known) continue;
        enemies_.emplace_back(engine::Ref<CharacterEnemy>(e),
                              e->ED_OnDropNumber.Add([this](const std::string&, int, int) {
                                  if (playing()) ++current_.hits;
                              }));
    }
    for (auto& [enemy, token] : enemies_) {
        CharacterEnemy* e = enemy.Get();
        if (!e || !e->b_IsDie) continue;
        const bool counted =
            std::any_of(dead_.begin(), dead_.end(), [e](const auto& d) { return d.Get() == e; });
        if (!counted) {
            dead_.emplace_back(e);
            ++current_.kills;
        }
    }
    auto* world = engine::World::CurrentOrNull();
    auto* sc = world ? world->FindObjectOfType<ShootingController>() : nullptr;
    WeaponController* w = sc ? sc->sWeaponController_Fps.Get() : nullptr;
    // The old listener goes first, because shotToken_ holds just one token and the next Add
    // overwrites it.
    if (w != weapon_.Get()) {
        if (WeaponController* old = weapon_.Get()) old->ED_DoShoting.Remove(shotToken_);
        weapon_.Reset(w);
        if (w)
            shotToken_ = w->ED_DoShoting.Add([this](BulletController*) {
                if (playing()) ++current_.shots;
            });
    }
}

void ChapterWatch::End(bool won, int gold, bool left) {
    if (!started_ || finished_) return;
    finished_ = true;
    current_.won = won;
    current_.left = left;
    current_.gold = gold;
    // Read before the lose screen's own payment, which comes on its first frame.
    current_.playGold = CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count - walletAtStart_;
    current_.seconds = engine::Time::time() - startedAt_;
    if (!left) NoteHealth();
    done_ = current_;
}

void ChapterWatch::NoteHealth() {
    if (LevelController* l = level_.Get())
        if (CharacterController* p = l->sPlayer.Get()) {
            // A killing blow may take health below zero: -5 is reported as 0.
            current_.health = std::max(0, p->f_Hp);
            current_.maxHealth = p->f_MaxHp;
        }
}

void ChapterWatch::Poll() {
    LevelController* level = LevelController::Instance();
    if (level != level_.Get()) Follow(level);
    const GameScene* scene = GameScene::Instance();
    if (!level || !scene) return;
    const GameScene::LoopState state = scene->state();
    if (state == GameScene::LoopState::Playing && (!started_ || finished_)) {
        // A chapter starts (a retry plays the same level again).
        Unfollow();
        // Unfollow has just emptied level_, and FollowEnemies dereferences it further down in this
        // same call.
        level_.Reset(level);
        started_ = true;
        finished_ = false;
        current_ = {};
        current_.chapter = GameArchives::ChapterIndex();
        startedAt_ = engine::Time::time();
        // The baseline for playGold: 200 here and 215 at the end gives 15.
        walletAtStart_ = CurrencyManager::GetCurrency(CurrencyType::Gold).i_Count;
        lastNode_ = level->i_GameNode;
    }
    if (!started_ || finished_) return;
    // Runs before the end is checked, so kills seen on the winning frame still count.
    FollowEnemies();
    if (state == GameScene::LoopState::Playing) NoteHealth();
    // A stop is passed when the level moves on to the next one.
    if (level->i_GameNode != lastNode_) {
        // Going from stop 2 to 3 records 2, with the state as this poll finds it.
        Mark(lastNode_);
        lastNode_ = level->i_GameNode;
    }
    // The chapter ends on its win or lose screen, with the gold that screen pays.
    const WinPanel* win = scene->sWinPanel.Get();
    const LosePanel* lose = scene->sLosePanel.Get();
    // Until the panel exists the chapter stays open, and a later poll closes it.
    if (state == GameScene::LoopState::Won && win) {
        End(true, win->i_GetGold);
        Mark(0);
    } else if (state == GameScene::LoopState::Lost && lose) {
        End(false, lose->i_GetGold);
        Mark(0);
    } else if (state == GameScene::LoopState::Home) {
        // No stop 0 is recorded for a chapter that was left.
        End(false, 0, true);  // left through the home button: nothing paid
    }
}

// A result not taken before the next chapter ends is replaced by that one.
std::optional<ChapterResult> ChapterWatch::TakeFinished() {
    auto out = done_;
    done_.reset();
    return out;
}

}  // namespace game
