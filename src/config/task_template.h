#pragma once
#include <string>

#include "src/config/config_record.h"

namespace game {

// One step of a task chain; one chain per UnlockCondition member.
struct TaskTemplate : ConfigRecord<TaskTemplate> {
    static constexpr std::string_view kTableName = "TaskTemplate";
    int32_t Level = 0;          // step in its chain, from 0
    std::string UnclockType;    // UnlockCondition member name: the counter measured
    int32_t Condition = 0;      // counter value that completes the task
    int32_t RewardCount = 0;    // gold paid on claiming
    std::string TaskName;       // text key, "{0}" = Level + 1
    std::string UnlockExplain;  // text key, "{0}" = Condition

    template <class Self, class V>
    static void Fields(Self& r, V&& v) {
        v("Level", r.Level);
        v("UnclockType", r.UnclockType);
        v("Condition", r.Condition);
        v("RewardCount", r.RewardCount);
        v("TaskName", r.TaskName);
        v("UnlockExplain", r.UnlockExplain);
    }
};

}  // namespace game
