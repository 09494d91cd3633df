#pragma once
// Every configuration table at once, for the loader and the tools.
#include "src/config/exp_template.h"
#include "src/config/map_templates.h"
#include "src/config/message_template.h"
#include "src/config/skin_template.h"
#include "src/config/sound_template.h"
#include "src/config/string_template.h"
#include "src/config/task_template.h"
#include "src/config/unread_templates.h"
#include "src/config/weapon_template.h"
