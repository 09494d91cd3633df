#pragma once
// What the last drawn frame cost.
namespace engine {

struct FrameStats {
    int drawCalls = 0;  // glDraw* calls, shadow map and UI included
    int triangles = 0;
    int visibleItems = 0;  // mesh draws that passed culling, over all cameras
    int shadowCasters = 0;
    int cameras = 0;
    int staticBatches = 0;
    int skinnedPalettes = 0;       // skinned renderers whose bones went to the GPU this frame
    double cpuMilliseconds = 0.0;  // time spent submitting the frame (CPU side, driver included)
    double prepareMilliseconds = 0.0;  // of that, the engine's own work: collect, batch, cull, sort
};

}  // namespace engine
