#include "src/app/fade_image.h"

namespace game {

RAILSHOT_REGISTER_COMPONENT(FadeImage)

}  // namespace game
