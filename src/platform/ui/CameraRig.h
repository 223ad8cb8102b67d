// CameraRig: how the chase camera rides behind what it follows, in metres and
// degrees: the values a ChaseRig component sets in a scene, and what the
// renderer's chase camera and the game's follow camera read. The defaults are
// a sledge's.
#pragma once

namespace yt {

struct CameraRig {
    float distance = 8;      // behind what is followed, along the ground
    float height = 3.5f;     // above it
    float lookAhead = 6;     // the camera looks at a point this far ahead of it
    float lookHeight = 1.225f;  // and this high above it (below it when negative: looking down past it)
    float fovAtRest = 62;    // vertical field of view standing still
    float fovAtSpeed = 70;   // and at `fullSpeed` or faster
    float fullSpeed = 28;    // metres a second
    bool pullIn = true;      // comes in short of a house or tree between it and what it follows
    float nearest = 2.5f;    // never pulled in closer than this
};

}  // namespace yt
